#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>

namespace platform {

// A saved entry holds either a 32-bit integer or a text, never both.
using PrefsValue = std::variant<int, std::string>;

// Keys are looked up by view, without making a string of each.
struct PrefsKeyHash {
    using is_transparent = void;
    size_t operator()(std::string_view key) const { return std::hash<std::string_view>{}(key); }
};
using PrefsValues = std::unordered_map<std::string, PrefsValue, PrefsKeyHash, std::equal_to<>>;

} // namespace platform
