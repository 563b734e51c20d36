/*
 * Steps through the pictures with a call that reschedules itself: start sets the counter and the
 * first delay, and changeTexture shows a picture, then books its next call.
 */
#include "frontend/type4Script.h"

#include "frontend/FrontendCommon.h"
#include "platform/core/Engine.h"

void type4Script::start() {
    textureCount = 1;
    engine().invoke(*this, "changeTexture", kSpritePeriod);
}

void type4Script::changeTexture() {
    frontend::ShowNextPicture(*this, type4SpirteList, textureCount, kPictures);
    engine().invoke(*this, "changeTexture", kSpritePeriod);
}

void type4Script::describe(platform::TypeInfo<type4Script>& t) {
    t.CC_FIELD(type4Script, type4SpirteList)
        .CC_FIELD(type4Script, textureCount)
        .CC_METHOD(type4Script, changeTexture);
}
