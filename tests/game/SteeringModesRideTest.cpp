// Level 1 ridden to its first customer in each steering mode a player can choose, the
// autopilot steering as a player would in that mode: arrows, a tilted phone, or a finger on
// the on-screen wheel.
#include "common/PrefKeys.h"
#include "game/Autopilot.h"
#include "game/AutopilotModule.h"
#include "level/GameManager.h"
#include "support/TestWorld.h"
#include "vehicle/CarControllerV2.h"

#include <gtest/gtest.h>

namespace {

struct ModeCase {
    const char* name;
    const char* steerMode;
    int tiltNeutral; // milli-g: a phone held rolled to one side, calibrated
    int leftHanded;
};
void PrintTo(const ModeCase& c, std::ostream* os) {
    *os << c.name;
}

class SteeringModes : public ::testing::TestWithParam<ModeCase> {};

TEST_P(SteeringModes, Level1sFirstCustomerIsServed) {
    const ModeCase& c = GetParam();
    test::TestWorld world;
    world.engine().addModule<AutopilotModule>();
    world.prefs().setString(PrefKeys::SteerMode, c.steerMode);
    world.prefs().setInt(PrefKeys::TiltNeutral, c.tiltNeutral);
    world.prefs().setInt(PrefKeys::LeftHanded, c.leftHanded);
    ASSERT_TRUE(world.loadScene("Level1"));
    auto* gm = world.find("Player1")->getComponent<GameManager>();
    auto* car = world.find("Player1")->getComponent<CarControllerV2>();
    ASSERT_TRUE(gm && car);
    const std::string mode = c.steerMode;
    EXPECT_EQ(car->useAccelerometerForSteer, mode == "Tilt");
    EXPECT_EQ(car->steeringWheelControl, mode == "Wheel");
    bool wheelHeld = false;
    float turned = 0; // how far the chosen input moved, to see it was the one steering
    const float frame = 1.0f / 30;
    for (float t = 0; t < 25 && gm->SalesFinihed < 1; t += frame) {
        world.step(1, frame);
        wheelHeld = wheelHeld || car->steeringWheelIsTouching;
        turned = std::max(
            turned, std::abs(mode == "Wheel" ? car->steeringWheelsteerAngle : car->steerInput));
    }
    EXPECT_EQ(gm->SalesFinihed, 1);
    EXPECT_GT(turned, 0);
    EXPECT_EQ(wheelHeld, mode == "Wheel");
    if (mode == "Wheel") // the wheel is on the side the player's hand is
        EXPECT_EQ(car->steeringWheelWheelCenter.x > world.engine().screenSize().x / 2,
                  c.leftHanded == 1);
}

INSTANTIATE_TEST_SUITE_P(Level1, SteeringModes,
                         ::testing::Values(ModeCase{"Buttons", "Buttons", 0, 0},
                                           ModeCase{"TiltHeldRolled", "Tilt", 250, 0},
                                           ModeCase{"Wheel", "Wheel", 0, 0},
                                           ModeCase{"WheelLeftHanded", "Wheel", 0, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
