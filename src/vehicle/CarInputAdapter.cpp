// The few things the controller reads from the input layer and the pedal clip.
#include "platform/core/Engine.h"
#include "platform/input/Input.h"
#include "vehicle/CarControllerV2.h"

using namespace platform;

bool CarControllerV2::jumpHeld() const {
    const Input* in = engine().module<Input>();
    return in && in->buttonHeld("Jump");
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

void CarControllerV2::setPedalSpeed(float speed) {
    if (PedalAnim && PedalAnim->clip) PedalAnim->setSpeed(PedalAnim->clip.name(), speed);
}
