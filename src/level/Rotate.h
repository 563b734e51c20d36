#pragma once

#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"
#include "platform/core/TypeInfo.h"

// A prop that turns about the vertical axis at 100 degrees per second, keeping its pitch and
// roll.
class Rotate : public platform::Behaviour {
public:
    platform::Vec3 angle{0, 0, 0}; // Euler angles, degrees

    static constexpr float kDegreesPerSecond = 100;

    void start() override { angle = node().eulerAngles(); }
    void update() override {
        // The turning parts of the props are only drawn: their colliders sit on the fixed part.
        if (engine().nothingDrawn()) return;
        angle.y += kDegreesPerSecond * engine().time().deltaTime;
        node().setEulerAngles(angle);
    }

    static void describe(platform::TypeInfo<Rotate>& t) { t.CC_FIELD(Rotate, angle); }
};
