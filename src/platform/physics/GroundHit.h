#pragma once

#include "platform/core/Math.h"

namespace platform {

class Collider;

// Where a wheel contact touches the ground, from the last physics step.
struct GroundHit {
    Vec3 point{0};
    Vec3 normal{0, 1, 0};
    Vec3 forwardDir{0, 0, 1};  // rolling direction on the ground
    Vec3 sidewaysDir{1, 0, 0}; // toward the wheel's right on the ground
    float force = 0;           // suspension force, N
    float forwardSlip = 0;     // percent: 100 * (spin speed - ground speed) / ground speed
    float sidewaysSlip = 0;    // degrees: positive while the contact slides to the right
    Collider* collider = nullptr;
};

} // namespace platform
