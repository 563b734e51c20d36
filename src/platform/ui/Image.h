#pragma once

#include "platform/core/Component.h"
#include "platform/core/Fadeable.h"
#include "platform/core/TypeInfo.h"
#include "platform/render/Sprite.h"

namespace platform {

enum class ImageType { Simple, Sliced, Filled };
enum class FillMethod { Horizontal, Vertical, Radial360 };

// A picture on a screen rectangle. Filled images show `fillAmount` (0..1) of themselves:
// horizontal from the left (origin 0) or right (1), vertical from the bottom (0) or top (1),
// radial from the bottom (0), right (1), top (2) or left (3), clockwise unless told otherwise.
class Image : public Behaviour, public Fadeable {
public:
    Asset<Sprite> sprite; // none: a plain rectangle of `color`
    Color color{1, 1, 1, 1};
    ImageType type = ImageType::Simple;
    FillMethod fillMethod = FillMethod::Horizontal;
    int fillOrigin = 0;
    float fillAmount = 1;
    bool fillClockwise = true;
    bool preserveAspect = false;
    bool raycastTarget = true;

    static void describe(TypeInfo<Image>& t);
    float alpha() const override { return color.a; }
    void setAlpha(float a) override { color.a = a; }
    void setFillAmount(float f) { fillAmount = clamp01(f); }
    // Shows another sprite (the game swaps pictures at run time).
    void setSprite(const Asset<Sprite>& s) { sprite = s; }
};

} // namespace platform

CC_ENUM(platform::ImageType, {"Simple", platform::ImageType::Simple},
        {"Sliced", platform::ImageType::Sliced}, {"Filled", platform::ImageType::Filled})
CC_ENUM(platform::FillMethod, {"Horizontal", platform::FillMethod::Horizontal},
        {"Vertical", platform::FillMethod::Vertical},
        {"Radial360", platform::FillMethod::Radial360})
