/*
 * Runs rigid bodies, colliders and wheels through the physics step and checks the poses and
 * settings that game code reads back. The fixture supplies the world and helpers for common
 * bodies; a test sets up its scene, calls runSteps and compares within a small tolerance. Several
 * checks are about handing state over between game code and the simulation: refused values, moves
 * made from outside a step, materials replaced while running and settings read from scene JSON.
 */
#include "PhysicsFixture.h"

#include <cmath>

using namespace platform;

namespace test {
namespace {

class BodyTest : public PhysicsFixture {};

TEST_F(BodyTest, NonFiniteInputIsRefusedAndLogged) {
    Rigidbody* b = ball({0, 5, 0});
    // With gravity off and nothing touching the ball, the velocity of 1 should survive all the
    // steps, so a change in it betrays a bad value that got through.
    b->setUseGravity(false);
    b->setVelocity({1, 0, 0});
    b->setVelocity({NAN, 0, 0});
    b->setAngularVelocity({0, INFINITY, 0});
    b->addForce({0, NAN, 0});
    b->addForceAtPosition({1, 0, 0}, {INFINITY, 0, 0});
    b->addRelativeTorque({NAN, 0, 0});
    b->setMass(NAN);
    b->setDrag(-1);
    b->moveTo({NAN, 0, 0}, Quat(1, 0, 0, 0));
    runSteps(5);
    EXPECT_TRUE(isFinite(b->velocity()));
    EXPECT_TRUE(isFinite(b->node().position()));
    EXPECT_NEAR(b->velocity().x, 1, 1e-5f);
    // The refused NaN leaves the mass at the 1 it had before.
    EXPECT_EQ(b->mass(), 1);
    EXPECT_TRUE(world.logged("non-finite velocity refused"));
    EXPECT_TRUE(world.logged("non-finite force refused"));
    EXPECT_TRUE(world.logged("non-finite torque refused"));
}

TEST_F(BodyTest, ZeroMassBodyStaysWhereItIs) {
    auto* shelf = engine().createObject("Shelf");
    shelf->node().setPosition({0, 5, 0});
    shelf->addComponent<BoxCollider>()->setSize({3, 0.2f, 3});
    Rigidbody* b = shelf->addComponent<Rigidbody>();
    // A mass of zero makes the body immovable: gravity does not pull it down and the landing ball
    // does not push it.
    b->setMass(0);
    Rigidbody* falling = ball({0.2f, 8, 0});
    runSteps(stepsFor(2));
    EXPECT_NEAR(b->node().position().y, 5, 1e-5f);
    // The shelf is 0.2 thick around y 5, so its top is at 5.1. A ball that missed it or sank
    // through would be below 5.5.
    EXPECT_GT(falling->node().position().y, 5.5f); // landed on it
}

TEST_F(BodyTest, RespawnMovesTurnsAndStopsTheBody) {
    ground();
    Car c = car();
    runSteps(stepsFor(1));
    c.motor(80);
    runSteps(stepsFor(2));
    c.motor(0);
    c.brake(100); // the rolling brake of an idle rider
    // As the debug respawn does it: stop, freeze rotation, move, free rotation later.
    c.body->setVelocity({0, 0, 0});
    // Rotation is frozen before the move and freed only after the body has settled, so spin left
    // from driving cannot tip it over at the new place.
    c.body->setFreezeRotation(true);
    const Quat turned = eulerToQuat({0, 90, 0});
    c.body->moveTo({10, 0.6f, -4}, turned);
    // Read before any step has run: moveTo must show in the node at once.
    EXPECT_NEAR(glm::distance(c.root->node().position(), Vec3(10, 0.6f, -4)), 0, 1e-5f);
    RaycastHit hit;
    ASSERT_TRUE(physics().raycast({10, 5, -4}, {0, -1, 0}, 10, hit));
    EXPECT_EQ(hit.collider->attachedRigidbody(), c.body); // Bullet follows at once
    runSteps(stepsFor(0.5f));
    EXPECT_LT(glm::length(c.body->angularVelocity()), 1e-5f);
    // The absolute value is needed because a quaternion and its negative describe the same
    // rotation, so a dot product near -1 is as good as one near 1.
    EXPECT_GT(std::abs(glm::dot(c.root->node().rotation(), turned)), 0.9999f);
    c.body->setFreezeRotation(false);
    runSteps(stepsFor(2));
    EXPECT_NEAR(c.root->node().position().x, 10, 0.05f);
    EXPECT_GT(std::abs(glm::dot(c.root->node().rotation(), turned)), 0.999f);
}

TEST_F(BodyTest, GameCodeMovingABodyTeleportsIt) {
    Rigidbody* b = ball({0, 5, 0});
    b->setUseGravity(false);
    runSteps(1);
    // Written to the node, not the body. The next step has to take this pose over into the
    // simulation instead of putting the old one back.
    b->node().setPosition({3, 3, 3});
    runSteps(1);
    EXPECT_NEAR(glm::distance(b->node().position(), Vec3(3, 3, 3)), 0, 1e-4f);
}

TEST_F(BodyTest, BouncinessChangesAtRunTime) {
    ground();
    Rigidbody* b = ball({0, 3, 0});
    auto* sphere = b->object()->getComponent<SphereCollider>();
    PhysicMaterial m = sphere->material();
    m.bounciness = 1;
    // The material is edited as a separate copy, so the new bounciness reaches the collider only
    // through this call.
    sphere->setMaterial(m);
    float highest = 0;
    // Lets the first fall pass before heights are recorded. The ball starts at y 3, which would
    // satisfy the check for 2 without any bounce; under earth gravity a fall of 3 takes about 0.78
    // s.
    runSteps(stepsFor(0.8f));
    for (int i = 0, n = stepsFor(0.8f); i < n; ++i) {
        runSteps(1);
        highest = std::max(highest, b->node().position().y);
    }
    EXPECT_GT(highest, 2.0f);
    m.dynamicFriction = NAN;
    sphere->setMaterial(m);
    EXPECT_EQ(sphere->material().dynamicFriction, 0.6f);
}

TEST_F(BodyTest, SceneFilesSetBodiesCollidersAndWheels) {
    const std::string scene = R"({"objects": [
      {"name": "Ground", "components": [{"type": "BoxCollider", "size": [50, 1, 50],
         "center": [0, -0.5, 0], "material": {"staticFriction": 0.9, "dynamicFriction": 0.8}}]},
      {"name": "Zone", "position": [0, 0, 5],
       "components": [{"type": "SphereCollider", "radius": 1, "isTrigger": true}]},
      {"name": "Ramp", "components": [{"type": "MeshCollider",
         "vertices": [[0, 0, 10], [1, 0, 10], [0, 1, 11]], "triangles": [0, 1, 2]}]},
      {"name": "Bike", "position": [0, 1, 0], "components": [
         {"type": "Rigidbody", "mass": 120, "angularDrag": 0.1, "centerOfMass": [0, -0.2, 0],
          "maxAngularVelocity": 5}],
       "children": [
         {"name": "Frame", "components": [{"type": "CapsuleCollider", "radius": 0.2,
            "height": 1.5, "direction": 2}]},
         {"name": "Wheel", "position": [0, -0.3, 0.6], "components": [{"type": "WheelContact",
            "radius": 0.35, "suspensionDistance": 0.15, "spring": 30000, "damper": 3000,
            "targetPosition": 0.4, "mass": 8,
            "sidewaysFriction": {"extremumSlip": 5, "extremumValue": 1.2, "asymptoteSlip": 25,
                                 "asymptoteValue": 0.8, "stiffness": 1.5}}]}]}]})";
    // An empty string means the scene loaded; otherwise the text tells what was wrong. Ramp and
    // Frame are not looked at below, so for them loading without an error is the whole test.
    ASSERT_EQ(world.loadSceneJson(scene), "");
    auto* bike = world.find("Bike")->getComponent<Rigidbody>();
    EXPECT_EQ(bike->mass(), 120);
    EXPECT_EQ(bike->centerOfMass(), Vec3(0, -0.2f, 0));
    auto* wheel = world.find("Bike/Wheel")->getComponent<WheelContact>();
    EXPECT_EQ(wheel->radius(), 0.35f);
    EXPECT_EQ(wheel->sidewaysFriction().stiffness, 1.5f);
    EXPECT_EQ(wheel->sidewaysFriction().extremumSlip, 5);
    EXPECT_EQ(world.find("Ground")->getComponent<BoxCollider>()->material().dynamicFriction, 0.8f);
    EXPECT_TRUE(world.find("Zone")->getComponent<SphereCollider>()->isTrigger());

    const std::string bad = R"({"objects": [{"name": "W", "components": [
      {"type": "WheelContact", "forwardFriction": {"extremumSlip": -1}}]}]})";
    // A negative slip in a friction curve must fail the load with a message.
    EXPECT_NE(world.loadSceneJson(bad), "");
}

} // namespace
} // namespace test
