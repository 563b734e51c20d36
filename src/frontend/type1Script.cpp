/*
 * Runs two independent loops from start: an endlessly restarting tween for the arrow, and
 * changeTexture, which steps the picture and then schedules its own next call.
 */
#include "frontend/type1Script.h"

#include "frontend/FrontendCommon.h"
#include "platform/core/Engine.h"
#include "platform/tween/Tween.h"

void type1Script::start() {
    arrowMoveMent();
    textureCount = 1;
    engine().invoke(*this, "changeTexture", kSpritePeriod);
}

void type1Script::arrowMoveMent() {
    if (!arrowImg) return;
    // -1 loops without end; Restart puts the arrow back at its first x before each slide.
    platform::tween::moveX(engine(), arrowImg.get(), kArrowX, kArrowTime)
        .setEase(platform::Ease::Linear)
        .setLoops(-1, platform::LoopType::Restart);
}

void type1Script::changeTexture() {
    frontend::ShowNextPicture(*this, type1SpirteList, textureCount, kPictures);
    engine().invoke(*this, "changeTexture", kSpritePeriod);
}

void type1Script::describe(platform::TypeInfo<type1Script>& t) {
    t.CC_FIELD(type1Script, arrowImg)
        .CC_FIELD(type1Script, type1SpirteList)
        .CC_FIELD(type1Script, textureCount)
        .CC_METHOD(type1Script, changeTexture)
        .CC_METHOD(type1Script, arrowMoveMent);
}
