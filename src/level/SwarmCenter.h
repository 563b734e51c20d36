#pragma once

#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"
#include "platform/core/TypeInfo.h"

// The centre a flock circles: it turns about its vertical axis, carrying its child flocks.
class SwarmCenter : public platform::Behaviour {
public:
    float speed = 0; // degrees per second

    void start() override { node().rotateLocal({0, 1, 0}, engine().random().range(0.0f, 360.0f)); }
    void update() override {
        if (engine().nothingDrawn()) return; // it carries only birds, which are only drawn
        node().rotateLocal({0, 1, 0}, speed * engine().time().deltaTime);
    }

    static void describe(platform::TypeInfo<SwarmCenter>& t) { t.CC_FIELD(SwarmCenter, speed); }
};
