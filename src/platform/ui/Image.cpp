#include "platform/ui/Image.h"

namespace platform {

void Image::describe(TypeInfo<Image>& t) {
    t.field("sprite", &Image::sprite)
        .field("color", &Image::color)
        .field("imageType", &Image::type)
        .field("fillMethod", &Image::fillMethod)
        .field("fillOrigin", &Image::fillOrigin)
        .property<float>(
            "fillAmount", [](const Image& i) { return i.fillAmount; },
            [](Image& i, float f) { i.setFillAmount(f); })
        .field("fillClockwise", &Image::fillClockwise)
        .field("preserveAspect", &Image::preserveAspect)
        .field("raycastTarget", &Image::raycastTarget);
}

} // namespace platform
