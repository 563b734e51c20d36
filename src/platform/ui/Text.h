#pragma once

#include "platform/core/Component.h"
#include "platform/core/Fadeable.h"
#include "platform/core/TypeInfo.h"
#include "platform/render/Font.h"

#include <string>

namespace platform {

// Text on a screen rectangle, DejaVu Sans by default. Sizes are reference pixels.
class Text : public Behaviour, public Fadeable {
public:
    std::string text;
    std::string font = "DejaVuSans"; // a file in assets/fonts without ".ttf"
    float fontSize = 24;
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
    float alpha() const override { return color.a; }
    void setAlpha(float a) override { color.a = a; }
};

} // namespace platform
