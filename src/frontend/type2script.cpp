/*
 * scaleOut and scaleIn each tween the object's height and schedule the other, so one call from
 * start keeps them alternating.
 */
#include "frontend/type2script.h"

#include "platform/core/Engine.h"
#include "platform/tween/Tween.h"

void type2script::start() {
    // Less the 0.5 s fold, each end holds for 0.1 s.
    flipSpeed = 0.6f;
    scaleOut();
}

void type2script::scaleOut() {
    engine().invoke(*this, "scaleIn", flipSpeed);
    platform::tween::scaleY(engine(), object(), 0, kFoldTime).setEase(platform::Ease::Linear);
}

void type2script::scaleIn() {
    engine().invoke(*this, "scaleOut", flipSpeed);
    platform::tween::scaleY(engine(), object(), 1, kFoldTime).setEase(platform::Ease::Linear);
}

void type2script::describe(platform::TypeInfo<type2script>& t) {
    t.CC_FIELD(type2script, flipSpeed)
        .CC_METHOD(type2script, scaleIn)
        .CC_METHOD(type2script, scaleOut);
}
