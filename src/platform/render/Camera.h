#pragma once

#include "platform/core/Component.h"
#include "platform/core/TypeInfo.h"

namespace platform {

// Lens of the object tagged "MainCamera"; that object's node gives the eye and view direction.
class Camera : public Behaviour {
public:
    float fieldOfView = 60; // vertical, degrees
    float nearClip = 0.3f;
    float farClip = 1000;

    static void describe(TypeInfo<Camera>& t) {
        t.field("fieldOfView", &Camera::fieldOfView)
            .field("nearClip", &Camera::nearClip)
            .field("farClip", &Camera::farClip);
    }
};

} // namespace platform
