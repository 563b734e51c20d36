#pragma once

#include "platform/core/SceneObject.h"
#include "platform/core/TypeInfo.h"

// An on-screen button that reports whether it is being held. The scene binds OnPointerDown and
// OnPointerUp to the element's press and release events.
class HoldButton : public platform::Behaviour {
public:
    bool IsHeld() const { return isHeld_; }
    void OnPointerDown();
    void OnPointerUp();

    static void describe(platform::TypeInfo<HoldButton>& t);

private:
    bool isHeld_ = false;
};
