#pragma once

#include "platform/core/Component.h"
#include "platform/core/Fadeable.h"
#include "platform/core/TypeInfo.h"
#include "platform/render/Font.h"

#include <string>
#include <vector>

namespace platform {

// Text on a screen rectangle, DejaVu Sans by default. Sizes are reference pixels: the canvas
// scales them with the rest of the layout, so a text keeps its place in its box on any screen.
class Text : public Behaviour, public Fadeable {
public:
    std::string text;
    std::string font = "DejaVuSans"; // a file in assets/fonts without ".ttf"
    float fontSize = 24;
    // Shrinks the text (down to minFontSize) when at fontSize it would not fit its box, as a
    // wallet must for a big sum.
    bool bestFit = false;
    float minFontSize = 10;
    Color color{0.1f, 0.1f, 0.1f, 1};
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool bold = false;
    bool wrap = true;
    bool outline = false;
    Color outlineColor{0, 0, 0, 0.8f};
    bool shadow = false;
    Color shadowColor{0, 0, 0, 0.5f};
    Vec2 shadowOffset{2, -2}; // reference pixels, y up
    bool raycastTarget = false;

    static void describe(TypeInfo<Text>& t);
    // Lays the text out in a box of `box` pixels (y down, from the box's top-left) at `k` pixels
    // per reference pixel, shrunk to fit when bestFit says so. Returns the size used, pixels.
    float layout(Font& f, Vec2 box, float k, std::vector<GlyphQuad>& out) const;
    // Where laid-out glyphs put ink (their pixels, y down); empty at the origin for none.
    static Rect inkBounds(const std::vector<GlyphQuad>& glyphs);
    float alpha() const override { return color.a; }
    void setAlpha(float a) override { color.a = a; }
};

} // namespace platform
