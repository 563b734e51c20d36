#pragma once

#include <string>
#include <unordered_map>
#include <variant>

namespace platform {

// A saved entry holds either a 32-bit integer or a text, never both.
using PrefsValue = std::variant<int, std::string>;
using PrefsValues = std::unordered_map<std::string, PrefsValue>;

} // namespace platform
