#pragma once

#include "platform/core/Math.h"

namespace platform {

class Collider;

struct RaycastHit {
    Vec3 point{0};
    Vec3 normal{0, 1, 0};
    float distance = 0;
    Collider* collider = nullptr; // its object gives the layer
};

} // namespace platform
