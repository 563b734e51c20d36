#pragma once

#include "platform/core/FieldCodec.h"
#include "platform/core/Math.h"
#include "platform/render/Atlas.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace platform {

enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};

// One glyph quad of laid-out text, in pixels with y down.
struct GlyphQuad {
    Vec2 min, max;
    Vec4 uv;
};

// A TrueType face rasterised on demand into the shared atlas at whole pixel sizes.
class Font {
public:
    // Null with `error` set when the file is missing or not a font.
    static std::shared_ptr<Font> load(const std::string& path, Atlas& atlas, std::string& error);
    ~Font();

    float lineHeight(float size) const;
    float ascent(float size) const;
    float measure(const std::string& text, float size);
    // Lays `text` out inside `rect` (pixels, y down). Wrapping breaks at spaces when `wrap`.
    void layout(const std::string& text, float size, const Rect& rect, TextAnchor anchor, bool wrap,
                std::vector<GlyphQuad>& out);

private:
    struct Glyph {
        Vec4 uv{0};
        Vec2 offset{0}, extent{0};
        float advance = 0;
    };
    Font() = default;
    const Glyph& glyph(uint32_t codepoint, int px);
    std::vector<std::string> wrapLines(const std::string& text, float size, float width, bool wrap);
    struct Impl;
    std::unique_ptr<Impl> impl_;
    Atlas* atlas_ = nullptr;
    std::map<std::pair<uint32_t, int>, Glyph> glyphs_;
};

// Decodes UTF-8; bad bytes read as U+FFFD.
std::vector<uint32_t> decodeUtf8(const std::string& s);

} // namespace platform

CC_ENUM(platform::TextAnchor, {"UpperLeft", platform::TextAnchor::UpperLeft},
        {"UpperCenter", platform::TextAnchor::UpperCenter},
        {"UpperRight", platform::TextAnchor::UpperRight},
        {"MiddleLeft", platform::TextAnchor::MiddleLeft},
        {"MiddleCenter", platform::TextAnchor::MiddleCenter},
        {"MiddleRight", platform::TextAnchor::MiddleRight},
        {"LowerLeft", platform::TextAnchor::LowerLeft},
        {"LowerCenter", platform::TextAnchor::LowerCenter},
        {"LowerRight", platform::TextAnchor::LowerRight})
