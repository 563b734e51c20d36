#pragma once

#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/physics/WheelContact.h"
#include "support/TestWorld.h"

#include <array>
#include <gtest/gtest.h>

namespace test {

// A headless world with helpers to build grounds, balls and a four-wheel test body.
class PhysicsFixture : public ::testing::Test {
protected:
    TestWorld world{false};
    platform::Engine& engine() { return world.engine(); }
    platform::PhysicsWorld& physics() { return *engine().module<platform::PhysicsWorld>(); }

    // Runs `steps` fixed steps of the current length, one per frame.
    void runSteps(int steps) {
        const float dt = engine().time().fixedDeltaTime;
        for (int i = 0; i < steps; ++i)
            engine().frame(dt);
    }
    int stepsFor(float seconds) {
        return static_cast<int>(seconds / engine().time().fixedDeltaTime + 0.5f);
    }

    // A wide static box whose top face passes through the origin, tilted about x so that the
    // ground rises toward +z by `slopeDegrees`.
    platform::SceneObject* ground(float slopeDegrees = 0, const std::string& name = "Ground") {
        auto* g = engine().createObject(name);
        g->node().setRotation(platform::eulerToQuat({-slopeDegrees, 0, 0}));
        auto* pivot = engine().createObject(name + "Box", g);
        pivot->node().setLocalPosition({0, -0.5f, 0});
        pivot->addComponent<platform::BoxCollider>()->setSize({200, 1, 200});
        return g;
    }

    platform::Rigidbody* ball(platform::Vec3 at, float radius = 0.5f, float mass = 1) {
        auto* o = engine().createObject("Ball");
        o->node().setPosition(at);
        o->addComponent<platform::SphereCollider>()->setRadius(radius);
        auto* b = o->addComponent<platform::Rigidbody>();
        b->setMass(mass);
        return b;
    }

    struct Car {
        platform::SceneObject* root = nullptr;
        platform::Rigidbody* body = nullptr;
        std::array<platform::WheelContact*, 4> wheels{}; // FL, FR, RL, RR
        void motor(float nm) {
            for (auto* w : wheels)
                w->setMotorTorque(nm);
        }
        void brake(float nm) {
            for (auto* w : wheels)
                w->setBrakeTorque(nm);
        }
        void steer(float deg) {
            wheels[0]->setSteerAngle(deg);
            wheels[1]->setSteerAngle(deg);
        }
        float forwardSpeed() const { return glm::dot(body->velocity(), root->node().forward()); }
    };

    // 200 kg, 1.2 m track, 1.8 m wheelbase, 0.3 m wheels; placed on a ground of the given slope
    // (facing uphill), wheels just clear of it.
    Car car(float slopeDegrees = 0) {
        Car c;
        c.root = engine().createObject("Car");
        const platform::Quat q = platform::eulerToQuat({-slopeDegrees, 0, 0});
        c.root->node().setPositionAndRotation(q * platform::Vec3(0, 0.75f, 0), q);
        auto* hull = engine().createObject("Hull", c.root);
        hull->node().setLocalPosition({0, 0.35f, 0});
        hull->addComponent<platform::BoxCollider>()->setSize({1.0f, 0.3f, 2.0f});
        c.body = c.root->addComponent<platform::Rigidbody>();
        c.body->setMass(200);
        const platform::Vec3 at[4] = {
            {-0.6f, 0, 0.9f}, {0.6f, 0, 0.9f}, {-0.6f, 0, -0.9f}, {0.6f, 0, -0.9f}};
        const char* names[4] = {"FL", "FR", "RL", "RR"};
        for (int i = 0; i < 4; ++i) {
            auto* o = engine().createObject(names[i], c.root);
            o->node().setLocalPosition(at[i]);
            auto* w = o->addComponent<platform::WheelContact>();
            w->setRadius(0.3f);
            w->setSuspensionDistance(0.2f);
            w->setSpring(20000);
            w->setDamper(2000);
            w->setMass(10);
            c.wheels[static_cast<size_t>(i)] = w;
        }
        return c;
    }
};

} // namespace test
