#pragma once

#include "platform/core/SceneObject.h"
#include "platform/core/TypeInfo.h"

// Keeps one visible wheel between the two hidden contacts it stands for (a bicycle rides on
// paired contacts for balance but shows one wheel per axle): midway between them, turned and
// spun like the first.
class WheelPairFollower : public platform::Behaviour {
public:
    platform::Ref<platform::Node> a, b;

    void lateUpdate() override {
        if (!a || !b) return;
        node().setPositionAndRotation((a->position() + b->position()) * 0.5f, a->rotation());
    }
    static void describe(platform::TypeInfo<WheelPairFollower>& t) {
        t.CC_FIELD(WheelPairFollower, a).CC_FIELD(WheelPairFollower, b);
    }
};
