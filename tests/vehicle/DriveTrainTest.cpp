#include "vehicle/BicycleFixture.h"

#include "platform/ui/Image.h"

#include <functional>
#include <map>

using namespace platform;

namespace {

class SpeedCap : public test::BicycleFixture,
                 public ::testing::WithParamInterface<std::pair<int, int>> {
    void SetUp() override {}
};

TEST_P(SpeedCap, FollowsTheChosenBicycle) {
    load(GetParam().first);
    ASSERT_EQ(car->VehicleSpeed.size(), 5u);
    EXPECT_FLOAT_EQ(car->maxSpeed, car->VehicleSpeed[static_cast<size_t>(GetParam().second)]);
}

// Selected bicycle -> row of the speed table. Out of range rides bicycle 1 instead of reading
// past the table.
INSTANTIATE_TEST_SUITE_P(Table, SpeedCap,
                         ::testing::Values(std::pair{1, 0}, std::pair{2, 1}, std::pair{3, 2},
                                           std::pair{4, 3}, std::pair{5, 4}, std::pair{0, 0},
                                           std::pair{6, 0}, std::pair{-4, 0}));

using Bicycle = test::BicycleFixture;

// Pedalled flat out on open ground, each bicycle tops out at its own cap, not below, not past.
TEST_F(Bicycle, PedalledFlatOutEachBicycleTopsOutAtItsCap) {
    for (int cycle : {1, 5}) {
        load(cycle);
        // Facing away from the wall, with a hundred metres of ground ahead.
        body().moveTo(car->node().position(), angleAxis(180, {0, 1, 0}));
        world.step(10, 0.02f);
        touchControl("gasPedal", true);
        float top = 0;
        for (int i = 0; i < 400; ++i) {
            world.step(1, 0.02f);
            top = std::max(top, car->Speed);
        }
        EXPECT_NEAR(car->Speed, car->maxSpeed, 1.0f) << "bicycle " << cycle;
        EXPECT_LT(top, car->maxSpeed + 1.0f) << "bicycle " << cycle;
        EXPECT_GT(distanceFromStart(), 20) << "bicycle " << cycle;
        touchControl("gasPedal", false);
    }
}

TEST_F(Bicycle, StartUpBuildsGearsSoundsAndLimitsSpin) {
    EXPECT_EQ(car->GearRatio.size(), car->EngineTorqueCurve.keys().size());
    for (size_t i = 0; i < car->GearRatio.size(); ++i)
        EXPECT_FLOAT_EQ(car->GearRatio[i], car->EngineTorqueCurve.keys()[i].value);
    for (const char* n : {"EngineSound", "SkidSound", "CrashSound"})
        EXPECT_NE(car->node().find(n), nullptr) << n;
    EXPECT_EQ(CarControllerV2::insctance.get(), car);
    // A low centre of mass keeps the rider up; a hard knock cannot spin the bicycle wildly.
    EXPECT_LT(body().centerOfMass().y, 0);
    body().setAngularVelocity({0, 40, 0});
    world.step(1, 0.02f);
    EXPECT_LE(glm::length(body().angularVelocity()), body().maxAngularVelocity() + 1e-3f);
    EXPECT_GT(glm::length(body().angularVelocity()), 1) << "the spin was stopped, not capped";
}

TEST_F(Bicycle, GearIsTheHighestKeyAboveTheCurveValue) {
    car->EngineTorqueCurve = Curve({{0, 3, 0, 0}, {10, 2, 0, 0}, {20, 1, 0, 0}, {30, 1.5f, 0, 0}});
    car->CurrentGear = 0;
    car->Speed = 25; // curve value 1.25 .. : keys 3 and 2 and 1.5 exceed it
    car->ShiftGears();
    EXPECT_EQ(car->CurrentGear, 3);
    car->EngineTorqueCurve = Curve({{0, 3, 0, 0}, {10, 2, 0, 0}, {20, 1, 0, 0}});
    car->Speed = 15; // value 1.5: keys 3 and 2 exceed it
    car->ShiftGears();
    EXPECT_EQ(car->CurrentGear, 1);
    car->EngineTorqueCurve = Curve({{0, 3.5f, 0, 0}, {10, 3.5f, 0, 0}});
    car->Speed = 5; // nothing exceeds 3.5: the gear stays
    car->ShiftGears();
    EXPECT_EQ(car->CurrentGear, 1);
}

struct TorqueCase {
    const char* name;
    float motorInput;
    float flRpm;
    float speed;
    float brake;       // expected on all four
    float drivenMotor; // expected on each driven wheel (NaN: EngineTorque * curve value)
    bool reversing;
};

class BrakeAndTorque : public test::BicycleFixture,
                       public ::testing::WithParamInterface<TorqueCase> {};

TEST_P(BrakeAndTorque, Table) {
    const TorqueCase& c = GetParam();
    setSpeed(c.speed);
    setWheelRpm(c.flRpm, c.flRpm, 0, 0); // rear at rest: both torque shares whole
    car->motorInput = c.motorInput;
    car->Braking();
    car->Differantial();
    car->Engine();
    for (auto* w :
         {car->Wheel_FL.get(), car->Wheel_FR.get(), car->Wheel_RL.get(), car->Wheel_RR.get()})
        EXPECT_FLOAT_EQ(w->brakeTorque(), c.brake * car->Brake);
    EXPECT_FLOAT_EQ(car->differantialRatioLeft, 1);
    const float expected = std::isnan(c.drivenMotor)
                               ? car->EngineTorque * clamp01(c.motorInput) *
                                     car->EngineTorqueCurve.evaluate(car->Speed)
                               : c.drivenMotor;
    EXPECT_NEAR(car->Wheel_RL->motorTorque(), expected, 1e-3);
    EXPECT_NEAR(car->Wheel_RR->motorTorque(), expected, 1e-3);
    EXPECT_FLOAT_EQ(car->Wheel_FL->motorTorque(), 0); // the front pair is never driven
    EXPECT_EQ(car->reversing, c.reversing);
}

// EngineTorque 42 in the bicycle prefab: reverse drive is motorInput * 42 / 3.
INSTANTIATE_TEST_SUITE_P(
    Table, BrakeAndTorque,
    ::testing::Values(TorqueCase{"Idle", 0, 0, 0, 0.1f, 0, false},
                      TorqueCase{"PedalBelowCap", 1, 100, 10, 0, NAN, false},
                      TorqueCase{"PedalOverCap", 1, 300, 16, 0, 0, false},
                      TorqueCase{"BrakingForward", -0.5f, 120, 10, 0.5f, 0, false},
                      TorqueCase{"OverlapBrakesAndReverses", -0.5f, 20, 1, 0.5f, -7, true},
                      TorqueCase{"StoppedReverses", -0.6f, 0, 0, 0, -8.4f, true},
                      TorqueCase{"ReverseAboveThirtyCoasts", -1, -10, 31, 0, 0, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Bicycle, HandBrakeLocksTheRearAndDropsGrip) {
    // "Jump" (Space) and the on-screen button, the only way on a phone, engage it alike.
    const std::function<void(bool)> ways[] = {[&](bool on) { input().keyEvent("space", on); },
                                              [&](bool on) { touchControl("handBrakeGui", on); }};
    for (const auto& holdHandBrake : ways) {
        car->motorInput = 1;
        holdHandBrake(true);
        world.step(2, 0.02f);
        EXPECT_FLOAT_EQ(car->Wheel_RL->brakeTorque(), car->Brake);
        EXPECT_FLOAT_EQ(car->Wheel_RR->brakeTorque(), car->Brake);
        EXPECT_FLOAT_EQ(car->Wheel_FL->brakeTorque(), car->Brake * 0.5f);
        EXPECT_FLOAT_EQ(car->Wheel_FR->brakeTorque(), car->Brake * 0.5f);
        EXPECT_FLOAT_EQ(car->Wheel_RL->sidewaysFriction().stiffness, 0.3f);
        EXPECT_FLOAT_EQ(car->Wheel_FL->sidewaysFriction().stiffness, 0.3f);
        holdHandBrake(false);
        world.step(30, 0.02f); // grip returns toward the scene's stiffness
        EXPECT_GT(car->Wheel_RL->sidewaysFriction().stiffness, 0.6f);
    }
}

TEST_F(Bicycle, DriftModeLetsTheRearGo) {
    car->driftMode = true;
    car->steerInput = 0.5f;
    for (int i = 0; i < 400; ++i)
        car->Braking();
    EXPECT_NEAR(car->RearLeftFriction.stiffness, 0.1f, 0.02f);
    EXPECT_NEAR(car->FrontLeftFriction.stiffness, car->StiffnessFront, 1e-4);
}

TEST_F(Bicycle, DifferentialSplitsByRearWheelSpeeds) {
    setWheelRpm(0, 0, 100, 300);
    car->Differantial();
    EXPECT_FLOAT_EQ(car->differantialDifference, 100); // limited to 100
    EXPECT_FLOAT_EQ(car->differantialRatioRight, 1);
    EXPECT_NEAR(car->differantialRatioLeft, (400 + 5 - 100) / 400.0f, 1e-6);
    car->useDifferantial = false;
    car->Differantial();
    EXPECT_FLOAT_EQ(car->differantialRatioLeft, 1);
    // Rolling back a hair must not take the drive away.
    car->useDifferantial = true;
    setWheelRpm(0, 0, -0.01f, -0.02f);
    car->Differantial();
    EXPECT_FLOAT_EQ(car->differantialRatioLeft, 1);
    EXPECT_FLOAT_EQ(car->differantialRatioRight, 1);
}

struct SteerCase {
    float speed;
    float target;
};
class SteerLimit : public test::BicycleFixture, public ::testing::WithParamInterface<SteerCase> {};

TEST_P(SteerLimit, SettlesOnTheTargetForTheSpeed) {
    setSpeed(GetParam().speed);
    for (int i = 0; i < 200; ++i)
        car->Engine();
    EXPECT_NEAR(car->SteerAngle, GetParam().target, 0.05f);
}

// defSteerAngle 24, HighSpeedSteerAngle 12 above Speed 80.
INSTANTIATE_TEST_SUITE_P(Table, SteerLimit,
                         ::testing::Values(SteerCase{39, 36}, SteerCase{40, 24}, SteerCase{80, 24},
                                           SteerCase{81, 12}));

TEST_F(Bicycle, DragFollowsAcceleration) {
    setSpeed(0);
    car->Engine();
    setSpeed(0.02f * 15 * 3); // +0.3 m/s in one 0.02 s step: 15 m/s²
    car->Engine();
    EXPECT_NEAR(car->acceleration, 15, 0.05f);
    EXPECT_NEAR(body().drag(), 0.5f, 0.01f);
    car->Engine(); // holding speed
    EXPECT_NEAR(body().drag(), 0, 1e-3);
    setSpeed(120);
    car->Engine();
    EXPECT_FLOAT_EQ(body().drag(), 0.04f);
}

TEST_F(Bicycle, TooFewCurveKeysAreReportedAndTheBicycleStillDrives) {
    car->EngineTorqueCurve = Curve({{0, 1, 0, 0}});
    car->motorInput = 1;
    car->Differantial();
    car->Engine();
    EXPECT_FLOAT_EQ(car->gearTimeMultiplier, 1);
    EXPECT_TRUE(world.logged("You DID NOT CREATE any engine torque curve keys!"));
    EXPECT_GT(car->Wheel_RL->motorTorque(), 0);
}

TEST_F(Bicycle, ChassisLeanIsLimited) {
    body().setAngularVelocity({4, 4, 0});
    for (int i = 0; i < 300; ++i)
        car->Chassis();
    EXPECT_FLOAT_EQ(car->verticalLean, 3);
    EXPECT_FLOAT_EQ(std::abs(car->horizontalLean), 5);
}

// The controls switched off at the end of a level look it (dimmed, once however often they are
// switched off); the hand brake stays as it is.
TEST_F(Bicycle, HideControllsLeavesTheHandBrake) {
    auto alphas = [&](const char* n) {
        std::vector<float> a;
        for (auto* img : button(n).object()->getComponentsInChildren<platform::Image>(true))
            a.push_back(img->color.a);
        return a;
    };
    const char* all[] = {"gasPedal", "brakePedal", "leftArrow", "rightArrow", "handBrakeGui"};
    std::map<std::string, std::vector<float>> before;
    for (const char* n : all)
        before[n] = alphas(n);
    car->HideControlls();
    car->HideControlls();
    for (const char* n : all) {
        const bool off = std::string(n) != "handBrakeGui";
        EXPECT_EQ(button(n).enabled(), !off) << n;
        const std::vector<float> now = alphas(n);
        ASSERT_FALSE(now.empty()) << n;
        for (size_t i = 0; i < now.size(); ++i)
            EXPECT_FLOAT_EQ(now[i], off ? before[n][i] * 0.35f : before[n][i]) << n << " " << i;
    }
}

} // namespace
