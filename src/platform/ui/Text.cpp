#include "platform/ui/Text.h"

namespace platform {

void Text::describe(TypeInfo<Text>& t) {
    t.CC_FIELD(Text, text)
        .CC_FIELD(Text, font)
        .CC_FIELD(Text, fontSize)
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
