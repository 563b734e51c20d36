#include "frontend/type1Script.h"

#include "platform/core/Engine.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/tween/Tween.h"

void type1Script::start() {
    arrowMoveMent();
    textureCount = 1;
    engine().invoke(*this, "changeTexture", kSpritePeriod);
}

void type1Script::arrowMoveMent() {
    if (!arrowImg) return;
    platform::tween::moveX(engine(), arrowImg.get(), kArrowX, kArrowTime)
        .setEase(platform::Ease::Linear)
        .setLoops(-1, platform::LoopType::Restart);
}

void type1Script::changeTexture() {
    auto* sr = getComponent<platform::SpriteRenderer>();
    if (sr && textureCount < static_cast<int>(type1SpirteList.size()))
        sr->sprite = type1SpirteList[static_cast<size_t>(textureCount)];
    textureCount = textureCount > 2 ? 0 : textureCount + 1;
    engine().invoke(*this, "changeTexture", kSpritePeriod);
}

void type1Script::describe(platform::TypeInfo<type1Script>& t) {
    t.field("arrowImg", &type1Script::arrowImg)
        .field("type1SpirteList", &type1Script::type1SpirteList)
        .field("textureCount", &type1Script::textureCount)
        .method("changeTexture", &type1Script::changeTexture)
        .method("arrowMoveMent", &type1Script::arrowMoveMent);
}
