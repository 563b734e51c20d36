// The few things the controller reads from the input layer and the pedal clip.
#include "platform/core/Engine.h"
#include "platform/input/Input.h"
#include "platform/ui/UiModule.h"
#include "vehicle/CarControllerV2.h"

using namespace platform;

bool CarControllerV2::held(const Ref<HoldButton>& b) {
    return b && b->heldWhileOn();
}

bool CarControllerV2::handBrakeHeld() const {
    const Input* in = engine().module<Input>();
    // On a phone the on-screen button is the only way to reach the hand brake.
    return (in && in->buttonHeld("Jump")) || held(handBrakeGui);
}

bool CarControllerV2::lightKeyPressed() const {
    const Input* in = engine().module<Input>();
    return in && in->keyPressed("l");
}

Vec3 CarControllerV2::tilt() const {
    const Input* in = engine().module<Input>();
    return in ? in->acceleration() : Vec3(0);
}

std::vector<Touch> CarControllerV2::touches() const {
    const Input* in = engine().module<Input>();
    return in ? in->touches() : std::vector<Touch>{};
}

bool CarControllerV2::uiTakes(Vec2 bottomLeft) const {
    UiModule* ui = engine().module<UiModule>();
    return ui && ui->hitTest(bottomLeft, engine());
}

void CarControllerV2::setPedalSpeed(float speed) {
    if (PedalAnim && PedalAnim->clip) PedalAnim->setSpeed(PedalAnim->clip.name(), speed);
}
