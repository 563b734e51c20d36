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

TEST_F(Overlay, NeedleAnglesFollowRpmAndSpeedWithinTheirSweeps) {
    struct Case {
        float minRpm, maxRpm, rpm, speed;
        float rpmNeedle, speedNeedle; // degrees, worked out by hand
    };
    const Case cases[] = {
        {1000, 6000, 1000, 0, 60.0f / 7, -18},   // idle: just off the stop
        {1000, 6000, 666.67f, 120, 0, 96},       // rpm at the bottom of the sweep; half speed
        {1000, 6000, 0, -5, 0, -18},             // below both sweeps
        {1000, 6000, 4166.67f, 240, 90, 210},    // half the rpm sweep; full speed
        {1000, 6000, 20000, 500, 180, 210},      // past both sweeps
        {1500, 4500, 4000, 60, 90, 39},          // the rpm range comes from the controller
    };
    car->dashBoard = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "rpm " << c.rpm << " speed " << c.speed);
        car->MinEngineRPM = c.minRpm;
        car->MaxEngineRPM = c.maxRpm;
        car->EngineRPM = c.rpm;
        car->Speed = c.speed;
        car->DrawOverlay();
        EXPECT_NEAR(car->needleRotation, c.rpmNeedle, 0.01f);
        EXPECT_NEAR(car->kMHneedleRotation, c.speedNeedle, 0.01f);
    }
}

} // namespace
