/*
 * Turns JSON text or files into a parsed tree and reports failures as text. readJsonFile loads the
 * bytes under a size limit and hands them to parseJsonText, which scans the bracket depth before
 * the library parses, so input nested too deeply never becomes a tree. floatOf is a separate check
 * for single numbers.
 */
#include "platform/core/JsonFile.h"

#include "platform/core/FileRead.h"

#include <cmath>
#include <string_view>

namespace platform {
namespace {

// Where the nesting first goes past the limit, or npos. Brackets inside texts do not count.
size_t tooDeepAt(std::string_view text) {
    int depth = 0;
    bool inString = false, escaped = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            // With a limit of 256, a text of 257 opening brackets passes the first 256 and is
            // reported at byte 256.
            if (++depth > kMaxJsonDepth) return i;
        } else if (c == ']' || c == '}') {
            // A stray closing bracket can take depth below zero; the parser then rejects the text.
            --depth;
        }
    }
    return std::string_view::npos;
}

// "[json.exception.parse_error.101] parse error at line 1..." reads better without the tag.
} // namespace

std::string jsonErrorText(const nlohmann::json::exception& e) {
    std::string_view s(e.what());
    if (s.rfind("[json.exception.", 0) == 0)
        if (const size_t end = s.find("] "); end != std::string_view::npos)
            s.remove_prefix(end + 2);
    // The view points into the exception's own text, so a copy is returned that can outlive it.
    return std::string(s);
}

std::string parseJsonText(const std::string& text, const std::string& file, nlohmann::json& out) {
    if (const size_t at = tooDeepAt(text); at != std::string_view::npos)
        return file + ": nested deeper than " + std::to_string(kMaxJsonDepth) +
               " levels (at byte " + std::to_string(at) + ")";
    try {
        out = nlohmann::json::parse(text);
    } catch (const nlohmann::json::exception& e) {
        // Syntax errors and numbers out of range alike.
        out = nullptr;
        return file + ": " + jsonErrorText(e);
    }
    return "";
}

std::string readJsonFile(const std::string& path, nlohmann::json& out) {
    std::string text;
    if (auto e = readWholeFile(path, kMaxJsonFileBytes, text); !e.empty()) {
        out = nullptr;
        return e;
    }
    return parseJsonText(text, path, out);
}

std::optional<float> floatOf(const nlohmann::json& j) {
    if (!j.is_number()) return std::nullopt;
    const double d = j.get<double>();
    // The bound sits under the largest float, about 3.4e38, so the cast stays in range; 3.2e38 is
    // refused as well.
    if (!std::isfinite(d) || std::abs(d) > 3.0e38) return std::nullopt;
    return static_cast<float>(d);
}

} // namespace platform
