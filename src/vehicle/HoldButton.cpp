/*
 * Latches a held flag on press, clears it on release, and logs both under the button's name.
 */
#include "vehicle/HoldButton.h"

#include "platform/core/Log.h"

void HoldButton::OnPointerDown() {
    // A press while disabled leaves the flag as it was and logs nothing.
    if (!enabled()) return;
    isHeld_ = true;
    platform::Log::error(name() + " DOWN");
}

void HoldButton::OnPointerUp() {
    isHeld_ = false;
    platform::Log::error(name() + " UP");
}

void HoldButton::describe(platform::TypeInfo<HoldButton>& t) {
    t.property<bool>(
         "IsHeld", [](const HoldButton& b) { return b.isHeld_; },
         [](HoldButton&, bool) {}) // written only by the button's own press and release
        .CC_METHOD(HoldButton, OnPointerDown)
        .CC_METHOD(HoldButton, OnPointerUp);
}
