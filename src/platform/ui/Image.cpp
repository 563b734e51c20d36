/*
 * Registers Image's fields by name; `type` appears as "imageType", and fillAmount is set through
 * setFillAmount, so 1.5 is stored as 1.
 */
#include "platform/ui/Image.h"

namespace platform {

void Image::describe(TypeInfo<Image>& t) {
    t.CC_FIELD(Image, sprite)
        .CC_FIELD(Image, color)
        .field("imageType", &Image::type)
        .CC_FIELD(Image, fillMethod)
        .CC_FIELD(Image, fillOrigin)
        .property<float>(
            "fillAmount", [](const Image& i) { return i.fillAmount; },
            [](Image& i, float f) { i.setFillAmount(f); })
        .CC_FIELD(Image, fillClockwise)
        .CC_FIELD(Image, preserveAspect)
        .CC_FIELD(Image, raycastTarget);
}

} // namespace platform
