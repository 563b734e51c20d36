#pragma once

#include "platform/input/Input.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/WheelContact.h"
#include "support/TestWorld.h"
#include "vehicle/CarControllerV2.h"

#include <gtest/gtest.h>
#include <string>

namespace test {

// The shipped bicycle prefab and ride controls on flat ground, started and settled.
class BicycleFixture : public ::testing::Test {
protected:
    TestWorld world;
    CarControllerV2* car = nullptr;

    void SetUp() override { load(); }

    // `carFields`: more controller fields, as JSON members with a trailing comma.
    void load(int selectedCycle = 1, const std::string& carFields = "") {
        world.prefs().setInt("SelectedCycle", selectedCycle);
        const std::string scene = R"({"objects": [
          {"name": "Ground", "position": [0, -0.5, 0], "components": [
              {"type": "BoxCollider", "size": [200, 1, 200]}]},
          {"name": "Wall", "layer": "Default", "position": [0, 1, 30], "components": [
              {"type": "BoxCollider", "size": [10, 2, 0.5]}]},
          {"prefab": "Bicycle", "name": "Player1", "position": [0, 0.4, 0], "overrides": {
              "#CarControllerV2": {)" +
                                  carFields + R"("gasPedal": "RideControls/gasPedal",
                "brakePedal": "RideControls/brakePedal", "leftArrow": "RideControls/leftArrow",
                "rightArrow": "RideControls/rightArrow",
                "handBrakeGui": "RideControls/handBrakeGui"}}},
          {"prefab": "RideControls", "name": "RideControls"}]})";
        ASSERT_EQ(world.loadSceneJson(scene), "");
        car = world.find("Player1")->getComponent<CarControllerV2>();
        ASSERT_NE(car, nullptr);
    }

    platform::Input& input() { return *world.engine().module<platform::Input>(); }
    platform::Rigidbody& body() { return *car->body(); }
    HoldButton& button(const std::string& name) {
        return *world.find("RideControls/" + name)->getComponent<HoldButton>();
    }
    // Presses or releases an on-screen control by name as a finger (and --input) would.
    void touchControl(const std::string& name, bool down) {
        platform::ScriptEvent e;
        e.kind = down ? platform::ScriptEvent::Kind::Press : platform::ScriptEvent::Kind::Release;
        e.name = name;
        input().apply(e);
    }
    void setWheelRpm(float fl, float fr, float rl, float rr) {
        car->Wheel_FL->setRpm(fl);
        car->Wheel_FR->setRpm(fr);
        car->Wheel_RL->setRpm(rl);
        car->Wheel_RR->setRpm(rr);
    }
    // Forward speed in the controller's unit (world units per second times 3).
    void setSpeed(float speed) { body().setVelocity(car->node().forward() * (speed / 3)); }
    float distanceFromStart() const {
        const platform::Vec3 p = car->node().position();
        return std::sqrt(p.x * p.x + p.z * p.z);
    }
};

} // namespace test
