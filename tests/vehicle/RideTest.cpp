/*
 * Loads the RideTest course and checks how the bicycle moves on it over seconds of simulated time:
 * reaching its cap, braking into reverse, turning, and standing still on level ground and on a
 * slope. The riding tests share a fixture that loads the course, lets the bicycle settle and then
 * sends press and release events by element name. The slope test builds its own world and places
 * the bicycle by hand.
 */
#include "platform/input/InputScript.h"
#include "vehicle/BicycleFixture.h"

using namespace platform;

namespace {

// Rides on the shipped course with scripted presses of the on-screen controls.
class Ride : public ::testing::Test {
protected:
    test::TestWorld world;
    CarControllerV2* car = nullptr;
    void SetUp() override {
        world.prefs().setInt("SelectedCycle", 1);
        ASSERT_TRUE(world.loadScene("RideTest"));
        car = world.find("Player1")->getComponent<CarControllerV2>();
        ASSERT_NE(car, nullptr);
        world.step(30); // settle
    }
    // A press lasts across steps until a release of the same element is sent.
    void script(ScriptEvent::Kind kind, const std::string& element) {
        ScriptEvent e;
        e.kind = kind;
        e.name = element;
        world.engine().module<Input>()->apply(e);
    }
    float heading() const {
        const Vec3 f = car->node().forward();
        return std::atan2(f.x, f.z) * kRad2Deg; // positive: turned right
    }
};

TEST_F(Ride, PedalReachesTheCapBrakeStopsThenReverses) {
    script(ScriptEvent::Kind::Press, "gasPedal");
    world.stepSeconds(3);
    EXPECT_NEAR(car->Speed, 15, 1.0f);
    const float forward = car->node().position().z;
    EXPECT_GT(forward, 4);
    // The gas pedal has to go up first, because it wins over the brake while both are held.
    script(ScriptEvent::Kind::Release, "gasPedal");
    script(ScriptEvent::Kind::Press, "brakePedal");
    world.stepSeconds(2);
    EXPECT_LT(car->Speed, 5); // stopped, now rolling back
    world.stepSeconds(1.5f);
    EXPECT_TRUE(car->reversing);
    EXPECT_LT(car->node().position().z, forward + 8);
    EXPECT_LT(car->Wheel_FL->rpm(), 0);
}

TEST_F(Ride, LeftArrowTurnsLeft) {
    script(ScriptEvent::Kind::Press, "gasPedal");
    world.stepSeconds(1);
    script(ScriptEvent::Kind::Press, "leftArrow");
    world.stepSeconds(0.6f);
    EXPECT_LT(heading(), -20);
    EXPECT_LT(car->node().position().x, 0);
    // Euler angles run from 0 to 360, so a lean of -5 degrees reads as 355 and needs 360 taken
    // off.
    EXPECT_LT(std::abs(car->node().eulerAngles().z - (car->node().eulerAngles().z > 180 ? 360 : 0)),
              10)
        << "upright";
}

TEST_F(Ride, IdleStaysPut) {
    const Vec3 start = car->node().position();
    world.stepSeconds(10);
    EXPECT_LT(glm::length(car->node().position() - start), 0.05f);
}

} // namespace

namespace {

// Left alone on the course's 10° slope, the rolling brake holds the bicycle.
TEST(RideSlope, IdleBicycleHoldsOnTheTenDegreeSlope) {
    test::TestWorld world;
    ASSERT_TRUE(world.loadScene("RideTest"));
    SceneObject* bike = world.find("Player1");
    Node& slope = world.find("Slope10")->node();
    // Half-way up, facing uphill, just above the surface.
    const Vec3 onTop = slope.transformPoint({0, 0.5f, 0}) + slope.up() * 0.45f;
    // The point was lifted by 0.45 along the slope's normal, so the bicycle drops a little; the
    // start position is taken after it has settled.
    bike->getComponent<Rigidbody>()->moveTo(onTop, slope.rotation());
    world.step(60, 0.02f); // settle
    const Vec3 start = bike->node().position();
    // Ten seconds, long enough for a slow creep to exceed 5 cm.
    world.step(500, 0.02f);
    EXPECT_LT(glm::length(bike->node().position() - start), 0.05f);
}

} // namespace
