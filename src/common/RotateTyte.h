#pragma once

#include "platform/core/SceneObject.h"
#include "platform/core/TypeInfo.h"

// A tyre that spins about its own x axis while enabled (the vehicle screen switches it). The
// rate is per frame, not per second.
class RotateTyte : public platform::Behaviour {
public:
    static constexpr float kDegreesPerFrame = 5;

    void update() override { node().rotateLocal({1, 0, 0}, kDegreesPerFrame); }

    static void describe(platform::TypeInfo<RotateTyte>&) {}
};
