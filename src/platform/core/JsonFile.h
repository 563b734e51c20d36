#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>

namespace platform {

// The one way the game reads JSON from a file. A hand-edited or damaged file can hold more
// than a syntax error: a number beyond double range ("1e400") or nesting deep enough to
// overflow the stack of anything that walks the tree. Each comes back as an error naming the
// file; nothing is thrown.
constexpr int kMaxJsonDepth = 256; // brackets; scenes nest objects two brackets a level

// Parses `text` (read from `file`). Returns "" or "file: what went wrong".
std::string parseJsonText(const std::string& text, const std::string& file, nlohmann::json& out);
// Reads and parses a file. Returns "" or an error naming the file.
std::string readJsonFile(const std::string& path, nlohmann::json& out);

// What went wrong, without the library's "[json.exception...]" tag.
std::string jsonErrorText(const nlohmann::json::exception& e);

// A JSON number that fits a float, else none: 1e39 is no float, and casting it is undefined.
std::optional<float> floatOf(const nlohmann::json& j);

} // namespace platform
