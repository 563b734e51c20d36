#pragma once

#include "platform/core/Math.h"

#include <string>

// The stars a completed level earns, from what its customers paid: each delivery pays 100, 80
// or 50 by how cold the ice cream still was. Three stars for an average of 90 or more a
// delivery (nearly every scoop still frozen), two for 70 or more, one for finishing at all.
namespace Stars {

inline constexpr int kMost = 3;

inline int forSale(int sale, int deliveries) {
    if (deliveries <= 0) return 1;
    const long long average = static_cast<long long>(sale) / deliveries;
    return average >= 90 ? 3 : average >= 70 ? 2 : 1;
}

// The best a level has earned, kept in the saved progress: "LevelStars3" for level 3.
inline std::string bestKey(int level) {
    return "LevelStars" + std::to_string(level);
}

// Earned stars shine gold; the others are dark, empty places.
inline constexpr platform::Color kEarned{1.0f, 0.82f, 0.2f, 1.0f};
inline constexpr platform::Color kNotEarned{0.05f, 0.06f, 0.15f, 0.3f};

} // namespace Stars
