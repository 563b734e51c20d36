#pragma once

#include "platform/core/SceneObject.h"
#include "platform/core/TypeInfo.h"
#include "platform/physics/Collider.h"
#include "platform/physics/WheelContact.h"

// Fits a vehicle's four wheel contacts to its wheel meshes when it is created.
class SetWheelContactSettings : public platform::Behaviour {
public:
    platform::Ref<platform::WheelContact> flWheelContact, frWheelContact, rlWheelContact,
        rrWheelContact;
    platform::Ref<platform::Node> flWheel, frWheel, rlWheel, rrWheel;
    float radiusFront = 0.3f;
    float radiusBack = 0.3f;

    void awake() override;
    static void describe(platform::TypeInfo<SetWheelContactSettings>& t);
};

// Sets its own collider's static and dynamic friction at start-up.
class ColliderFriction : public platform::Behaviour {
public:
    float frictionValue = 0;
    void start() override;
    static void describe(platform::TypeInfo<ColliderFriction>& t) {
        t.CC_FIELD(ColliderFriction, frictionValue);
    }
};

// Places one wheel mesh where its contact meets the ground, every frame.
class NewWheelPosition : public platform::Behaviour {
public:
    platform::Ref<platform::WheelContact> WheelCol;
    platform::Vec3 newPos{0, 0, 0};
    void update() override;
    static void describe(platform::TypeInfo<NewWheelPosition>& t) {
        t.CC_FIELD(NewWheelPosition, WheelCol).CC_FIELD(NewWheelPosition, newPos);
    }
};
