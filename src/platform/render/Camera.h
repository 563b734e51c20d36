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
        t.CC_FIELD(Camera, fieldOfView).CC_FIELD(Camera, nearClip).CC_FIELD(Camera, farClip);
    }
};

} // namespace platform
