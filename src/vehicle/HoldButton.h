#pragma once

#include "platform/core/SceneObject.h"
#include "platform/core/TypeInfo.h"

// An on-screen button that reports whether it is being held. The scene binds OnPointerDown and
// OnPointerUp to the element's press and release events.
class HoldButton : public platform::Behaviour {
public:
    bool IsHeld() const { return isHeld_; }
    // Held, and switched on and shown: what the rider's controls read. A button switched off at
    // the end of a level drives nothing, whatever finger still rests on it.
    bool heldWhileOn() const { return isHeld_ && isActiveAndEnabled(); }
    // Ignored while the button is switched off.
    void OnPointerDown();
    // Always taken, so a held state never outlives the finger.
    void OnPointerUp();

    static void describe(platform::TypeInfo<HoldButton>& t);

private:
    bool isHeld_ = false;
};
