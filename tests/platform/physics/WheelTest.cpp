/*
 * Tests wheels at three levels: a whole car stepped on the ground, single components given bad
 * input or moved in the hierarchy, and the solver and friction curve called as plain functions
 * without an engine. The car tests build ground and car, run some steps to settle, then set
 * torques and step on while reading speed, spin and ground hits. Torques stay set until changed,
 * so braking phases first set the motor to 0. Tests that build a new car per round destroy the old
 * objects first.
 */
#include "PhysicsFixture.h"
#include "platform/physics/WheelSolver.h"

#include <cmath>

using namespace platform;

namespace test {
namespace {

class WheelTest : public PhysicsFixture {};

struct HoldCase {
    float slope;
    float brake; // per wheel; 50 N m is a light rolling brake, 1000 a full brake
    float step;
};

class WheelHoldTest : public WheelTest, public ::testing::WithParamInterface<HoldCase> {};

// Idle (rolling brake) or braked, the body settles and then stays put: no creep, no jitter.
TEST_P(WheelHoldTest, StandsStillForTenSeconds) {
    const HoldCase p = GetParam();
    engine().setFixedDeltaTime(p.step);
    ground(p.slope);
    Car c = car(p.slope);
    c.brake(p.brake);
    runSteps(stepsFor(3));
    const Vec3 start = c.root->node().position();
    float fastest = 0;
    for (int i = 0, n = stepsFor(10); i < n; ++i) {
        runSteps(1);
        // The top speed catches jitter that ends where it began, which the distance check would
        // miss. The distance in turn catches slow creep: 0.009 m/s passes the speed limit but
        // covers 0.09 m in ten seconds, nine times what is allowed.
        fastest = std::max(fastest, glm::length(c.body->velocity()));
    }
    EXPECT_LT(glm::length(c.root->node().position() - start), 0.01f);
    EXPECT_LT(fastest, 0.01f);
    GroundHit hit;
    for (auto* w : c.wheels) {
        ASSERT_TRUE(w->getGroundHit(hit)) << w->object()->name();
        // An even quarter of the weight pressing into the slope: 490.5 N on the flat, about 474 N
        // at 15 degrees. The tolerance leaves room for the downhill wheels to carry more than the
        // uphill ones.
        EXPECT_NEAR(hit.force, 200 * 9.81f * std::cos(p.slope * kDeg2Rad) / 4, 150);
    }
}

// The cases without brake are on flat ground, where nothing pulls the car along. At 15 degrees
// gravity pulls 200 kg downhill with about 508 N, while 50 N m on four wheels of radius 0.3 can
// hold about 667 N, so even the light brake has to be enough.
INSTANTIATE_TEST_SUITE_P(Slopes, WheelHoldTest,
                         ::testing::Values(HoldCase{0, 0, 0.02f}, HoldCase{0, 1000, 0.02f},
                                           HoldCase{5, 50, 0.02f}, HoldCase{5, 1000, 0.02f},
                                           HoldCase{15, 50, 0.02f}, HoldCase{15, 1000, 0.02f},
                                           HoldCase{15, 50, 0.03f}, HoldCase{15, 1000, 0.03f},
                                           HoldCase{0, 0, 0.03f}));

TEST_F(WheelTest, MotorTorqueDrivesForwardAndBrakingStopsWithoutReversing) {
    ground();
    Car c = car();
    runSteps(stepsFor(1));
    c.motor(150);
    runSteps(stepsFor(3));
    EXPECT_GT(c.forwardSpeed(), 3.0f);
    EXPECT_GT(c.root->node().position().z, 3.0f);
    EXPECT_NEAR(c.root->node().position().x, 0, 0.05f);
    for (auto* w : c.wheels)
        EXPECT_GT(w->rpm(), 50);

    c.motor(0);
    c.brake(1000);
    // Keeps the lowest reading over all wheels and steps, so a wheel that turns backward for a
    // single step fails the test even if it ends at rest.
    float lowestRpm = 1e9f;
    for (int i = 0, n = stepsFor(4); i < n; ++i) {
        runSteps(1);
        for (auto* w : c.wheels)
            lowestRpm = std::min(lowestRpm, w->rpm());
    }
    EXPECT_GE(lowestRpm, 0.0f);
    EXPECT_LT(glm::length(c.body->velocity()), 0.02f);
}

TEST_F(WheelTest, BrakeOfAnyStrengthNeverReversesTheWheel) {
    for (float factor : {1.0f, 10.0f, 100.0f, 1000.0f}) {
        TestWorld fresh(false);
        (void)fresh;
        ground();
        Car c = car();
        runSteps(stepsFor(1));
        c.motor(150);
        runSteps(stepsFor(2));
        c.motor(0);
        c.brake(5 * factor);
        for (int i = 0, n = stepsFor(3); i < n; ++i) {
            runSteps(1);
            for (auto* w : c.wheels)
                ASSERT_GE(w->rpm(), 0.0f) << "brake x" << factor << " step " << i;
        }
        for (auto* o : engine().rootObjects())
            engine().destroy(o);
        runSteps(1);
    }
}

TEST_F(WheelTest, PositiveSteerTurnsRight) {
    ground();
    Car c = car();
    runSteps(stepsFor(1));
    c.steer(20);
    c.motor(100);
    runSteps(stepsFor(3));
    EXPECT_GT(c.root->node().position().x, 0.5f);
    EXPECT_GT(c.body->angularVelocity().y, 0.1f); // positive turn about up: toward right
}

TEST_F(WheelTest, SlipsStayFiniteAtStandstill) {
    ground();
    Car c = car();
    runSteps(stepsFor(2));
    // A slip worked out as a ratio to speed would be 0/0 at standstill and could grow huge just
    // above it. The same car serves all four cases, so its velocity is set again before each.
    for (float speed : {0.0f, 1e-4f}) {
        for (float torque : {0.0f, 300.0f}) {
            c.body->setVelocity({speed, 0, speed});
            c.motor(torque);
            runSteps(1);
            GroundHit hit;
            for (auto* w : c.wheels) {
                ASSERT_TRUE(w->getGroundHit(hit));
                EXPECT_TRUE(std::isfinite(hit.forwardSlip)) << speed << " " << torque;
                EXPECT_TRUE(std::isfinite(hit.sidewaysSlip)) << speed << " " << torque;
                EXPECT_TRUE(std::isfinite(w->rpm()));
            }
        }
    }
}

TEST_F(WheelTest, FullTorqueStaysBoundedAtEveryStepLength) {
    std::vector<float> speeds;
    for (float step : {1.0f / 30, 1.0f / 50, 1.0f / 60}) {
        TestWorld fresh(false);
        (void)fresh;
        engine().setFixedDeltaTime(step);
        ground();
        Car c = car();
        runSteps(stepsFor(1));
        c.motor(2000); // far beyond what the tyres can pass on: they spin
        runSteps(stepsFor(4));
        const float v = c.forwardSpeed();
        ASSERT_TRUE(std::isfinite(v));
        // A car driven by friction gains at most grip times gravity: 1.05 * 9.81 over 4 seconds is
        // about 41.2 m/s.
        EXPECT_LT(v, 1.05f * 9.81f * 4); // never more than peak grip allows
        EXPECT_GT(v, 5);
        EXPECT_LT(std::abs(c.root->node().position().x), 0.2f) << step;
        speeds.push_back(v);
        for (auto* o : engine().rootObjects())
            engine().destroy(o);
        runSteps(1);
    }
    // The run at 1/60 s, the finest step, is the reference; the two coarser ones may differ from
    // it by 15 percent.
    EXPECT_NEAR(speeds[0], speeds[2], 0.15f * speeds[2]);
    EXPECT_NEAR(speeds[1], speeds[2], 0.15f * speeds[2]);
}

TEST_F(WheelTest, WheelWithoutBodyLogsOnceAndDoesNothing) {
    ground();
    auto* o = engine().createObject("Loose");
    o->node().setPosition({0, 0.4f, 0});
    auto* w = o->addComponent<WheelContact>();
    w->setMotorTorque(100);
    runSteps(20);
    GroundHit hit;
    EXPECT_FALSE(w->getGroundHit(hit));
    EXPECT_EQ(world.log().count("WheelContact has no Rigidbody", LogLevel::Error), 1);
}

// A wheel pushes the nearest body above it, whatever moved in between: re-parented, left
// without a body, or given a nearer one.
TEST_F(WheelTest, WheelPushesTheNearestBodyAboveItAsTheHierarchyChanges) {
    ground();
    Car c = car();
    WheelContact* w = c.wheels[0];
    Rigidbody* other = ball({5, 3, 0});
    // A step runs between each change and the reading, so a body remembered from an earlier step
    // would show up as the wrong one.
    auto bodyAfterAStep = [&] {
        runSteps(1);
        return w->attachedRigidbody();
    };
    EXPECT_EQ(bodyAfterAStep(), c.body);
    w->node().setParent(&other->node());
    EXPECT_EQ(bodyAfterAStep(), other);
    w->node().setParent(nullptr);
    EXPECT_EQ(bodyAfterAStep(), nullptr);
    EXPECT_EQ(world.log().count("WheelContact has no Rigidbody", LogLevel::Error), 1);
    SceneObject* axle = engine().createObject("Axle", c.root);
    // The axle has no body yet, so the search has to go past it to the car's. Giving the axle a
    // body and destroying it again then switches the answer there and back.
    w->node().setParent(&axle->node());
    EXPECT_EQ(bodyAfterAStep(), c.body);
    Rigidbody* nearer = axle->addComponent<Rigidbody>();
    EXPECT_EQ(bodyAfterAStep(), nearer);
    engine().destroy(nearer);
    EXPECT_EQ(bodyAfterAStep(), c.body);
}

TEST_F(WheelTest, NonFiniteWheelInputIsRefused) {
    Car c = car();
    auto* w = c.wheels[0];
    // A valid value other than 0 goes in first, so that keeping the old torque can be told from
    // resetting it.
    w->setMotorTorque(10);
    w->setMotorTorque(NAN);
    w->setBrakeTorque(INFINITY);
    w->setSteerAngle(NAN);
    w->setRadius(-1);
    EXPECT_EQ(w->motorTorque(), 10);
    EXPECT_EQ(w->brakeTorque(), 0);
    EXPECT_EQ(w->steerAngle(), 0);
    EXPECT_EQ(w->radius(), 0.3f);
    EXPECT_TRUE(world.logged("wheel motor torque refused"));
    FrictionCurve bad = w->sidewaysFriction();
    bad.stiffness = NAN;
    w->setSidewaysFriction(bad);
    EXPECT_TRUE(std::isfinite(w->sidewaysFriction().stiffness));
}

// The rolling solve on its own: each branch of the brake.
TEST(WheelSolverTest, RollingImpulseMeetsTheWheel) {
    const float m = 50, r = 0.3f, inertia = 0.45f;
    struct Case {
        float vl, w0, beta;
    };
    // Positive j speeds the body up and slows the wheel, and the solve has to make ground speed
    // equal spin * r afterwards. For {5, 0, 0}, with no brake, 5 + j / 50 = -0.2 * j gives j of
    // about -22.7 and a shared speed of about 4.55. For {5, 0, 1000}, a wheel held at rest needs j
    // = -250, which stops the body.
    for (Case k : {Case{0, 0, 0}, Case{5, 0, 0}, Case{0, 20, 0}, Case{5, 0, 1000},
                   Case{-1, 0, 1000}, Case{5, 16.7f, 0.1f}, Case{-3, 5, 2}}) {
        const float j = WheelSolver::rollingImpulse(k.vl, m, k.w0, k.beta, r, inertia);
        const float spin = WheelSolver::braked(k.w0 - j * r / inertia, k.beta);
        EXPECT_NEAR(k.vl + j / m, spin * r, 1e-3f) << k.vl << " " << k.w0 << " " << k.beta;
        // The brake alone never turns the wheel past rest.
        if (k.w0 >= 0 && j <= 0) {
            // With w0 >= 0 and j <= 0 the spin is not negative before the brake acts, so a
            // negative result could come from the brake alone.
            EXPECT_GE(spin, -1e-6f);
        }
    }
}

TEST(FrictionCurveTest, RisesToExtremumAndLevelsAtAsymptote) {
    // The last number scales the curve: slip 10 gives 1.0 * 2 = 2.0, and slip 40 or more gives 0.6
    // * 2 = 1.2. The sign of the slip does not matter, and an infinite slip must still give a
    // finite value.
    const FrictionCurve c{10, 1.0f, 40, 0.6f, 2.0f};
    EXPECT_EQ(c.evaluate(0), 0);
    EXPECT_NEAR(c.evaluate(10), 2.0f, 1e-6f);
    EXPECT_NEAR(c.evaluate(-10), 2.0f, 1e-6f);
    EXPECT_NEAR(c.evaluate(40), 1.2f, 1e-6f);
    EXPECT_NEAR(c.evaluate(400), 1.2f, 1e-6f);
    EXPECT_LT(c.evaluate(5), c.evaluate(9));
    EXPECT_GT(c.evaluate(20), c.evaluate(30));
    EXPECT_NEAR(c.peak(), 2.0f, 1e-6f);
    EXPECT_TRUE(std::isfinite(c.evaluate(INFINITY)));
}

} // namespace
} // namespace test
