#include "frontend/type4Script.h"

#include "platform/core/Engine.h"
#include "platform/render/SpriteRenderer.h"

void type4Script::start() {
    textureCount = 1;
    engine().invoke(*this, "changeTexture", kSpritePeriod);
}

void type4Script::changeTexture() {
    auto* sr = getComponent<platform::SpriteRenderer>();
    if (sr && textureCount < static_cast<int>(type4SpirteList.size()))
        sr->sprite = type4SpirteList[static_cast<size_t>(textureCount)];
    textureCount = textureCount > 3 ? 0 : textureCount + 1;
    engine().invoke(*this, "changeTexture", kSpritePeriod);
}

void type4Script::describe(platform::TypeInfo<type4Script>& t) {
    t.field("type4SpirteList", &type4Script::type4SpirteList)
        .field("textureCount", &type4Script::textureCount)
        .method("changeTexture", &type4Script::changeTexture);
}
