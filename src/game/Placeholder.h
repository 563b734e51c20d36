#pragma once

#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"
#include "platform/core/TypeInfo.h"

// Turns its object steadily: the delivery points' beacons, the menu's camera.
class Spinner : public platform::Behaviour {
public:
    float degreesPerSecond = 45;
    platform::Vec3 axis{0, 1, 0};
    // It turns only what is drawn (no camera, collider or lamp): still in a run that draws
    // nothing.
    bool decorative = false;

    static void describe(platform::TypeInfo<Spinner>& t) {
        t.CC_FIELD(Spinner, degreesPerSecond).CC_FIELD(Spinner, axis).CC_FIELD(Spinner, decorative);
    }
    void update() override {
        if (decorative && engine().nothingDrawn()) return;
        node().rotateLocal(axis, degreesPerSecond * engine().time().deltaTime);
    }
};
