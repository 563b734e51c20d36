#include "platform/ui/Text.h"

namespace platform {

void Text::describe(TypeInfo<Text>& t) {
    t.field("text", &Text::text)
        .field("font", &Text::font)
        .field("fontSize", &Text::fontSize)
        .field("color", &Text::color)
        .field("alignment", &Text::alignment)
        .field("bold", &Text::bold)
        .field("wrap", &Text::wrap)
        .field("outline", &Text::outline)
        .field("outlineColor", &Text::outlineColor)
        .field("shadow", &Text::shadow)
        .field("shadowColor", &Text::shadowColor)
        .field("shadowOffset", &Text::shadowOffset)
        .field("raycastTarget", &Text::raycastTarget);
}

} // namespace platform
