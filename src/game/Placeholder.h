#pragma once

#include "platform/core/SceneObject.h"
#include "platform/core/TypeInfo.h"

// Turns its object steadily; the start-up placeholder uses it until the front end exists.
class Spinner : public platform::Behaviour {
public:
    float degreesPerSecond = 45;
    platform::Vec3 axis{0, 1, 0};

    static void describe(platform::TypeInfo<Spinner>& t) {
        t.field("degreesPerSecond", &Spinner::degreesPerSecond).field("axis", &Spinner::axis);
    }
    void update() override {
        node().rotateLocal(axis, degreesPerSecond * engine().time().deltaTime);
    }
};
