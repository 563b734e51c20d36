/*
 * Lays out a text's glyphs in a pixel box and, with best fit on, looks for a smaller size whose
 * ink stays inside. The layout method asks the font for glyphs, measures them through inkBounds
 * and lays them out again at each size it tries. The glyphs come back in the caller's vector,
 * which is cleared before each attempt.
 */
#include "platform/ui/Text.h"

#include <algorithm>
#include <cmath>

namespace platform {

namespace {

// Does the ink of these glyphs stay inside a box of this size (pixels, half a pixel of slack)?
bool fits(const std::vector<GlyphQuad>& glyphs, Vec2 box, Vec2& ink) {
    // The position is tested as well as the size, since alignment can push ink past the left or
    // top edge. The measured ink is handed back even on failure, because the first guess needs it.
    const Rect r = Text::inkBounds(glyphs);
    ink = {r.width, r.height};
    return r.x >= -0.5f && r.y >= -0.5f && r.x + r.width <= box.x + 0.5f &&
           r.y + r.height <= box.y + 0.5f;
}

} // namespace

Rect Text::inkBounds(const std::vector<GlyphQuad>& glyphs) {
    if (glyphs.empty()) return {};
    Vec2 lo = glyphs.front().min, hi = glyphs.front().max;
    for (const GlyphQuad& g : glyphs) {
        lo = glm::min(lo, g.min);
        hi = glm::max(hi, g.max);
    }
    return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

float Text::layout(Font& f, Vec2 box, float k, std::vector<GlyphQuad>& out) const {
    const Rect r{0, 0, box.x, box.y};
    float size = fontSize * k;
    out.clear();
    f.layout(text, size, r, alignment, wrap, out);
    Vec2 ink;
    if (!bestFit || fits(out, box, ink)) return size;
    // The floor never exceeds fontSize, so a large minFontSize can't enlarge the text. At fontSize
    // 24, minFontSize 10 and k 2, a box 100 wide with ink 200 wide takes 48 down to 24, above the
    // floor of 20.
    const float least = std::min(fontSize, std::max(1.0f, minFontSize)) * k;
    // A first guess from the ratio, then whole pixels down: wrapping makes it step-wise.
    size = std::max(least, std::floor(size * std::min(box.x / std::max(ink.x, 1.0f),
                                                      box.y / std::max(ink.y, 1.0f))));
    for (int i = 0; i < 256; ++i) {
        out.clear();
        f.layout(text, size, r, alignment, wrap, out);
        // At the floor the text is accepted even if it still overflows.
        if (size <= least || fits(out, box, ink)) break;
        size = std::max(least, size - 1);
    }
    return size;
}

void Text::describe(TypeInfo<Text>& t) {
    t.CC_FIELD(Text, text)
        .CC_FIELD(Text, font)
        .CC_FIELD(Text, fontSize)
        .CC_FIELD(Text, bestFit)
        .CC_FIELD(Text, minFontSize)
        .CC_FIELD(Text, color)
        .CC_FIELD(Text, alignment)
        .CC_FIELD(Text, bold)
        .CC_FIELD(Text, wrap)
        .CC_FIELD(Text, outline)
        .CC_FIELD(Text, outlineColor)
        .CC_FIELD(Text, shadow)
        .CC_FIELD(Text, shadowColor)
        .CC_FIELD(Text, shadowOffset)
        .CC_FIELD(Text, raycastTarget);
}

} // namespace platform
