/*
 * Turns its object a fixed step on each update, while a repeating call to loadingprogress grows
 * the caption; awake sets up the caption, the backdrop's fade and that repeating call.
 */
#include "frontend/loadRotater.h"

#include "platform/core/Engine.h"
#include "platform/core/Fadeable.h"
#include "platform/tween/Tween.h"

void loadRotater::awake() {
    if (loadingTxt) loadingTxt->text = kCaption;
    if (platform::SceneObject* b = bg.get()) {
        // Fade the backdrop in to its own opacity, from nothing.
        for (auto& c : b->components())
            if (auto* f = dynamic_cast<platform::Fadeable*>(c.get())) {
                // Read before setAlpha(0), or the fade would end at zero.
                const float own = f->alpha();
                f->setAlpha(0);
                platform::tween::fadeTo(engine(), *f, own, 2).setDelay(1);
                break;
            }
    }
    engine().invokeEvery(*this, "loadingprogress", 1, 0.5f);
}

void loadRotater::update() {
    node().rotateLocal({0, 0, 1}, kSpinPerFrame);
}

void loadRotater::loadingprogress() {
    if (!loadingTxt) return;
    loadingTxt->text += ".";
    // Lengths run 8, 9, 10; the dot that makes 11 puts the caption back to 8.
    if (loadingTxt->text.size() > kMaxCaption) loadingTxt->text = kCaption;
}

void loadRotater::describe(platform::TypeInfo<loadRotater>& t) {
    t.CC_FIELD(loadRotater, bg)
        .CC_FIELD(loadRotater, loadingTxt)
        .CC_METHOD(loadRotater, loadingprogress);
}
