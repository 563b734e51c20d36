#include "vehicle/BicycleFixture.h"

using namespace platform;

namespace {

using RiderInput = test::BicycleFixture;

TEST_F(RiderInput, ThrottleSmoothsUpAndDropsAtOnce) {
    button("gasPedal").OnPointerDown();
    world.step(1, 1.0f / 60);
    EXPECT_NEAR(car->motorInput, 1.0f / 6, 1e-5);
    button("brakePedal").OnPointerDown(); // pedal wins over brake
    world.step(1, 1.0f / 60);
    EXPECT_GT(car->motorInput, 1.0f / 6);
    button("gasPedal").OnPointerUp();
    button("brakePedal").OnPointerUp();
    world.step(1, 1.0f / 60);
    EXPECT_FLOAT_EQ(car->motorInput, 0);
    button("brakePedal").OnPointerDown();
    world.step(1, 0.1f); // a long frame jumps straight to the end
    EXPECT_FLOAT_EQ(car->motorInput, -1);
    EXPECT_TRUE(world.logged("brakePedal DOWN"));
}

TEST_F(RiderInput, ArrowsSteerAndReleaseCentres) {
    button("leftArrow").OnPointerDown();
    button("rightArrow").OnPointerDown(); // left wins
    world.step(1, 0.1f);
    EXPECT_NEAR(car->steerInput, -0.15f, 1e-5);
    EXPECT_FALSE(car->centerSteer);
    button("leftArrow").OnPointerUp();
    button("rightArrow").OnPointerUp();
    world.step(1, 0.1f); // centring starts the frame after release
    EXPECT_TRUE(car->centerSteer);
    world.step(1, 0.1f);
    EXPECT_FLOAT_EQ(car->steerInput, 0); // 0.15 snaps to 0

    car->steerInput = 0.5f;
    world.step(1, 0.1f);
    EXPECT_NEAR(car->steerInput, 0.35f, 1e-5); // falls at 1.5 per second
    world.step(1, 0.1f);
    EXPECT_FLOAT_EQ(car->steerInput, 0); // inside ±0.2: snaps

    car->steerInput = 1.02f; // beyond 1: a held arrow no longer moves it
    car->centerSteer = false;
    button("rightArrow").OnPointerDown();
    world.step(1, 0.1f);
    EXPECT_FLOAT_EQ(car->steerInput, 1.02f);
}

TEST_F(RiderInput, SteerAnglesPerMode) {
    car->SteerAngle = 20;
    car->steerInput = 2; // button mode: limited to ±SteerAngle
    car->MobileSteeringInputs();
    EXPECT_FLOAT_EQ(car->Wheel_FL->steerAngle(), 20);
    EXPECT_FLOAT_EQ(car->Wheel_FR->steerAngle(), 20);

    car->useAccelerometerForSteer = true;
    input().setAcceleration({-0.8f, 0, 0});
    world.step(1);
    car->SteerAngle = 20;
    car->MobileSteeringInputs();
    EXPECT_FLOAT_EQ(car->steerInput, -1.6f);
    EXPECT_FLOAT_EQ(car->Wheel_FL->steerAngle(), -20);

    car->useAccelerometerForSteer = false;
    car->steeringWheelControl = true;
    car->steeringWheelsteerAngle = -90; // wheel turned clockwise: steers right, unlimited
    car->SteerAngle = 20;
    car->steerInput = 0.3f;
    car->MobileSteeringInputs();
    EXPECT_FLOAT_EQ(car->Wheel_FL->steerAngle(), 10);
    EXPECT_FLOAT_EQ(car->steerInput, 0.3f); // left as it was
    car->driftMode = true;
    car->driftAngle = 10;
    car->MobileSteeringInputs();
    EXPECT_FLOAT_EQ(car->Wheel_FL->steerAngle(), 12); // + driftAngle / 5
}

TEST_F(RiderInput, OnScreenWheelFollowsOneFingerAndReturns) {
    car->steeringWheelControl = true;
    const Vec2 c = car->steeringWheelWheelCenter;
    const float step = world.engine().time().fixedDeltaTime;
    // A touch beginning outside the wheel never takes it.
    input().touchEvent(3, {1200, 600}, TouchPhase::Began);
    world.step(1, step);
    EXPECT_FALSE(car->steeringWheelIsTouching);
    input().touchEvent(3, {1200, 600}, TouchPhase::Ended);
    world.step(1, step);

    input().touchEvent(1, c + Vec2(0, 100), TouchPhase::Began); // straight above the centre
    world.step(1, step);
    EXPECT_TRUE(car->steeringWheelIsTouching);
    EXPECT_EQ(car->touchId, 1);
    input().touchEvent(1, c + Vec2(100, 0), TouchPhase::Moved); // a quarter turn clockwise
    world.step(1, step);
    EXPECT_NEAR(car->steeringWheelsteerAngle, -90, 0.5f);
    world.step(1, step);                       // the steer angle follows in the next physics step
    EXPECT_GT(car->Wheel_FL->steerAngle(), 0); // clockwise steers right
    input().touchEvent(1, c + Vec2(10, -5), TouchPhase::Moved); // inside 20 px: no turn
    world.step(1, step);
    EXPECT_NEAR(car->steeringWheelsteerAngle, -90, 0.5f);
    input().touchEvent(1, c + Vec2(10, -5), TouchPhase::Ended);
    world.step(1, step);
    EXPECT_FALSE(car->steeringWheelIsTouching);
    const float before = car->steeringWheelsteerAngle;
    world.step(10, step); // returns at 200 degrees per second
    EXPECT_NEAR(car->steeringWheelsteerAngle, before + 200 * step * 10, 1.0f);
    world.step(50, step);
    EXPECT_FLOAT_EQ(car->steeringWheelsteerAngle, 0);
}

TEST_F(RiderInput, RiderPosesFollowThrottleAndSteering) {
    Animator& jack = *car->JackAnim;
    car->motorInput = 0.5f;
    car->steerInput = -0.3f;
    car->RiderAnimation();
    EXPECT_TRUE(jack.getBool("TurnLeft"));
    EXPECT_FALSE(jack.getBool("GoStraight"));
    car->motorInput = -0.5f; // braking mirrors the pose
    car->steerInput = -0.3f;
    jack.setBool("TurnLeft", false);
    car->RiderAnimation();
    EXPECT_TRUE(jack.getBool("TurnRight"));
    EXPECT_FALSE(jack.getBool("TurnLeft"));
    car->motorInput = 0; // no throttle: the pose stays
    car->steerInput = 0;
    car->RiderAnimation();
    EXPECT_TRUE(jack.getBool("TurnRight"));
    EXPECT_FALSE(jack.getBool("GoStraight"));
    // Standing still freezes rider and pedals.
    car->motorInput = 1;
    car->RiderAnimation();
    EXPECT_FLOAT_EQ(jack.speed, 0);
    EXPECT_FLOAT_EQ(car->PedalAnim->speed("Pedal"), 0);
    setSpeed(9);
    car->RiderAnimation();
    EXPECT_GT(jack.speed, 0);
    EXPECT_FLOAT_EQ(car->PedalAnim->speed("Pedal"), jack.speed);
}

} // namespace

namespace {

using RiderControls = test::BicycleFixture;

TEST_F(RiderControls, HiddenControlsDriveNothing) {
    touchControl("gasPedal", true);
    world.stepSeconds(1);
    ASSERT_GT(car->Speed, 3);
    car->HideControlls(); // the end of a level, finger still on the pedal
    world.step(1);
    EXPECT_FLOAT_EQ(car->motorInput, 0);
    touchControl("gasPedal", false);
    world.step(1);
    touchControl("gasPedal", true); // pressing again reaches nothing
    touchControl("leftArrow", true);
    world.step(1);
    EXPECT_FALSE(button("gasPedal").IsHeld());
    EXPECT_FALSE(button("leftArrow").IsHeld());
    const float speedAtEnd = car->Speed;
    for (int i = 0; i < 180; ++i) {
        world.step(1);
        ASSERT_FLOAT_EQ(car->motorInput, 0) << "frame " << i;
        ASSERT_FLOAT_EQ(car->steerInput, 0) << "frame " << i;
    }
    EXPECT_LT(car->Speed, speedAtEnd);
}

TEST_F(RiderControls, ArrowHiddenWhileHeldStillLetsGo) {
    touchControl("leftArrow", true);
    world.stepSeconds(0.5f);
    ASSERT_LT(car->steerInput, -0.5f);
    car->useAccelerometerForSteer = true; // the arrows hide under the finger
    world.step(1);
    ASSERT_FALSE(world.find("RideControls/leftArrow")->activeSelf());
    touchControl("leftArrow", false);
    world.step(1);
    car->useAccelerometerForSteer = false;
    world.stepSeconds(1);
    EXPECT_FALSE(button("leftArrow").IsHeld());
    EXPECT_FLOAT_EQ(car->steerInput, 0);
    EXPECT_FALSE(world.logged("no on-screen element named"));
}

TEST_F(RiderControls, LeftToRightInOneFrameTurnsRight) {
    touchControl("leftArrow", true);
    world.stepSeconds(1.5f); // steering ends a step beyond full left
    ASSERT_LT(car->steerInput, -1);
    touchControl("leftArrow", false);
    touchControl("rightArrow", true);
    world.stepSeconds(1.5f);
    EXPECT_FALSE(button("leftArrow").IsHeld());
    EXPECT_TRUE(button("rightArrow").IsHeld());
    EXPECT_GT(car->steerInput, 0.9f);
}

TEST_F(RiderControls, OnScreenWheelSeesTouchesOfFramesWithoutAPhysicsStep) {
    car->steeringWheelControl = true;
    const Vec2 c = car->steeringWheelWheelCenter;
    world.engine().setFixedDeltaTime(1); // frames of a few milliseconds run no physics step
    const float frame = 0.002f;
    input().touchEvent(1, c + Vec2(0, 100), TouchPhase::Began);
    world.step(1, frame);
    EXPECT_TRUE(car->steeringWheelIsTouching);
    input().touchEvent(1, c + Vec2(100, 0), TouchPhase::Moved);
    world.step(1, frame);
    EXPECT_NEAR(car->steeringWheelsteerAngle, -90, 0.5f);
    input().touchEvent(1, c + Vec2(100, 0), TouchPhase::Ended);
    world.step(1, frame);
    EXPECT_FALSE(car->steeringWheelIsTouching);
    world.stepSeconds(1);
    EXPECT_FLOAT_EQ(car->steeringWheelsteerAngle, 0); // free again: it returned

    // A finger that lifts while the wheel is not read does not keep it grabbed.
    input().touchEvent(2, c + Vec2(0, 100), TouchPhase::Began);
    world.step(1, frame);
    ASSERT_TRUE(car->steeringWheelIsTouching);
    car->steeringWheelControl = false;
    input().touchEvent(2, c + Vec2(0, 100), TouchPhase::Ended);
    world.step(3, frame);
    car->steeringWheelControl = true;
    world.step(1, frame);
    EXPECT_FALSE(car->steeringWheelIsTouching);
}

} // namespace
