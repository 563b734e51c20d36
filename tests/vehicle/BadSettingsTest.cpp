// Settings and sensor readings with no sense must not explode the ride.
#include "vehicle/BicycleFixture.h"

#include <cmath>

using namespace platform;

namespace {

class BadSettings : public test::BicycleFixture {
protected:
    void SetUp() override {}
};

// A speed table of zeros would divide the engine rpm by zero: the cap keeps its default.
TEST_F(BadSettings, AllZeroSpeedTableIsRefused) {
    Log::startCapture();
    load(3, R"("VehicleSpeed": [0, 0, 0, 0, 0], "useAccelerometerForSteer": false, )");
    EXPECT_TRUE(world.logged("VehicleSpeed[2] must be above 0"));
    EXPECT_GT(car->maxSpeed, 0);
    button("gasPedal").OnPointerDown();
    world.stepSeconds(2);
    EXPECT_TRUE(std::isfinite(car->EngineRPM));
    EXPECT_GT(car->Speed, 1);
}

// A torque curve of ±3e38 made the engine rpm NaN: the scene is refused, naming the field.
TEST_F(BadSettings, ATorqueCurveBeyondReasonIsRefused) {
    const std::string e = world.loadSceneJson(R"({"objects": [{"prefab": "Bicycle",
        "name": "Player1", "overrides": {"#CarControllerV2": {
            "EngineTorqueCurve": [[0, 3e38], [1, -3e38]]}}}]})");
    EXPECT_NE(e.find("field 'EngineTorqueCurve': curve key: "), std::string::npos) << e;
    EXPECT_NE(e.find("beyond"), std::string::npos) << e;
    EXPECT_EQ(world.loadSceneJson(R"({"objects": [{"prefab": "Bicycle", "name": "Player1",
        "overrides": {"#CarControllerV2": {"EngineTorqueCurve": [[0, 2.5], [1, 1.2]]}}}]})"),
              "");
}

// A sensor gone mad reads its full range. Tilt steering is not limited, but the yaw assist
// is: full lock is the most it adds, so a wild tilt turns the bicycle no faster than a full
// one, and it stays on the ground.
TEST_F(BadSettings, WildTiltTurnsNoFasterThanFullLock) {
    // `steer` in steering units: 1 is full lock.
    auto headingAfterARide = [&](float steer) {
        load(1, R"("useAccelerometerForSteer": true, )");
        world.step(30);
        input().setAcceleration({steer / car->gyroTiltMultiplier, 0, -1});
        button("gasPedal").OnPointerDown();
        world.stepSeconds(2);
        EXPECT_LT(car->node().position().y, 2.0f);
        const Vec3 f = car->node().forward();
        return std::atan2(f.x, f.z);
    };
    const float full = headingAfterARide(1);
    const float wild = headingAfterARide(1e7f);
    EXPECT_EQ(car->steerInput, Input::kSensorRange * car->gyroTiltMultiplier);
    EXPECT_GT(full, 0.3f) << "the full tilt turned right";
    EXPECT_NEAR(wild, full, 0.1f);
}

} // namespace
