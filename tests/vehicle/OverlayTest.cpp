#include "vehicle/BicycleFixture.h"

using namespace platform;

namespace {

class Overlay : public test::BicycleFixture {
protected:
    bool shown(const char* name) {
        return world.engine().findPath(std::string("RideControls/") + name)->activeSelf();
    }
};

TEST_F(Overlay, ControlsFollowTheSteeringMode) {
    struct Mode {
        bool tilt, wheel, arrows;
    };
    for (Mode m : {Mode{true, false, false}, Mode{false, true, false}, Mode{false, false, true}}) {
        car->useAccelerometerForSteer = m.tilt;
        car->steeringWheelControl = m.wheel;
        world.step(1);
        EXPECT_EQ(shown("leftArrow"), m.arrows);
        EXPECT_EQ(shown("rightArrow"), m.arrows);
        EXPECT_TRUE(shown("gasPedal"));
        EXPECT_TRUE(shown("handBrakeGui"));
    }
    EXPECT_FALSE(car->steeringWheelControl && car->useAccelerometerForSteer);
    // Tilt mode clears wheel mode for good.
    car->useAccelerometerForSteer = true;
    car->steeringWheelControl = true;
    world.step(1);
    EXPECT_FALSE(car->steeringWheelControl);
    // Without control nothing is drawn and visibility stays.
    car->useAccelerometerForSteer = false;
    car->canControl = false;
    world.step(1);
    EXPECT_FALSE(shown("leftArrow"));
}

TEST_F(Overlay, NeedleAngles) {
    car->dashBoard = true;
    car->EngineRPM = 1000;
    car->Speed = 0;
    car->DrawOverlay();
    EXPECT_NEAR(car->needleRotation, (1000 - 1000 / 1.5f) / 7000 * 180, 1e-3); // about 8.6
    EXPECT_FLOAT_EQ(car->kMHneedleRotation, -18);
    car->EngineRPM = 1000 / 1.5f + 7000;
    car->Speed = 300;
    car->DrawOverlay();
    EXPECT_FLOAT_EQ(car->needleRotation, 180);
    EXPECT_FLOAT_EQ(car->kMHneedleRotation, 210);
}

} // namespace
