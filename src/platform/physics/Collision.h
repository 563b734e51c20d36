#pragma once

#include "platform/core/Math.h"
#include "platform/core/Ref.h"

#include <vector>

namespace platform {

class Collider;
class Rigidbody;
class SceneObject;

struct ContactPoint {
    Vec3 point{0};
    Vec3 normal{0, 1, 0}; // points from the other collider toward this one
    Collider* thisCollider = nullptr;
    Collider* otherCollider = nullptr;
    float separation = 0; // negative while penetrating
};

// A new contact as one side sees it. Pointers stay valid for the callback only.
struct Collision {
    std::vector<ContactPoint> contacts;
    Vec3 relativeVelocity{0};     // this side's velocity minus the other's, just before the contact
    Collider* collider = nullptr; // the other collider
    Rigidbody* rigidbody = nullptr; // the other collider's body, if any
    Ref<SceneObject> other;         // the other collider's object

    SceneObject* otherObject() const { return other.get(); }
};

} // namespace platform
