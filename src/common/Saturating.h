#pragma once

#include <cstdint>
#include <limits>

// Money is stored as a 32-bit integer; a sum that would not fit stops at the largest (or
// smallest) value instead of wrapping round to a debt.
inline int saturatingAdd(int a, int b) {
    const int64_t sum = static_cast<int64_t>(a) + b;
    if (sum > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
    if (sum < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
    return static_cast<int>(sum);
}
