/*
 * A press only changes the held state; click() runs the listeners, and does nothing while the
 * button is inactive or not interactable.
 */
#include "platform/ui/Button.h"

#include "platform/core/Node.h"

namespace platform {

void Button::describe(TypeInfo<Button>& t) {
    t.CC_FIELD(Button, onClick)
        .CC_FIELD(Button, interactable)
        .CC_FIELD(Button, pressedColor)
        .CC_FIELD(Button, pressedScale)
        .method("Click", &Button::click);
}

void Button::click() {
    if (!interactable || !isActiveAndEnabled()) return;
    invokeListeners(onClick);
    // Copy: a listener may add another.
    auto fns = code_;
    for (auto& f : fns)
        f();
}

void Button::onPointerDown(const PointerEvent&) {
    if (interactable) setPressed(true);
}

// Releases even if `interactable` was switched off during the press, so the button cannot stay
// held.
void Button::onPointerUp(const PointerEvent&) {
    setPressed(false);
}

void Button::setPressed(bool on) {
    pressed_ = on;
}

} // namespace platform
