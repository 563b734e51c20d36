// The player's ride settings: read from the saved progress within their ranges, and followed by
// the bicycle and its controls from the next frame.
#include "common/RideSettings.h"
#include "common/PrefKeys.h"
#include "platform/ui/ScreenRect.h"
#include "vehicle/BicycleFixture.h"
#include "vehicle/RideLayout.h"

#include <cstdio>
#include <optional>
#include <variant>

using namespace platform;

namespace {

using Steering = RideSettings::Steering;

// One row stores at most one preference and lists every field expected back, so a setting that
// leaks into another field fails too. A null key stores nothing, and the type held in the variant
// decides between setInt and setString.
struct ReadCase {
    const char* what;
    const char* key;
    std::variant<int, const char*> stored;
    Steering steering;
    float buttonRate, tiltGain, tiltNeutral;
    bool leftHanded;
};

// Both feel sliders run from 0 to 100 and map linearly: SteerFeel gives 0.5 + 2 * slider / 100, so
// 25 reads as 1.0 and 900 is first limited to 100 and reads as 2.5. TiltFeel runs from 1 to 3 in
// the same way, which makes the defaults of 1.5 and 2 the middle of each slider. TiltNeutral is in
// thousandths, so -250 reads as -0.25 and 4000 stops at 1. Mode names are case-sensitive: "tilt"
// falls back to the scene's mode.
const ReadCase kReadCases[] = {
    {"nothing stored", nullptr, 0, Steering::Scene, 1.5f, 2, 0, false},
    {"tilt", PrefKeys::SteerMode, "Tilt", Steering::Tilt, 1.5f, 2, 0, false},
    {"wheel", PrefKeys::SteerMode, "Wheel", Steering::Wheel, 1.5f, 2, 0, false},
    {"buttons", PrefKeys::SteerMode, "Buttons", Steering::Buttons, 1.5f, 2, 0, false},
    {"unknown mode", PrefKeys::SteerMode, "tilt", Steering::Scene, 1.5f, 2, 0, false},
    {"gentlest arrows", PrefKeys::SteerFeel, 0, Steering::Scene, 0.5f, 2, 0, false},
    {"quickest arrows", PrefKeys::SteerFeel, 100, Steering::Scene, 2.5f, 2, 0, false},
    {"a quarter", PrefKeys::SteerFeel, 25, Steering::Scene, 1.0f, 2, 0, false},
    {"beyond the end", PrefKeys::SteerFeel, 900, Steering::Scene, 2.5f, 2, 0, false},
    {"below the start", PrefKeys::TiltFeel, -5, Steering::Scene, 1.5f, 1, 0, false},
    {"strongest tilt", PrefKeys::TiltFeel, 100, Steering::Scene, 1.5f, 3, 0, false},
    {"held rolled left", PrefKeys::TiltNeutral, -250, Steering::Scene, 1.5f, 2, -0.25f, false},
    {"neutral beyond 1 g", PrefKeys::TiltNeutral, 4000, Steering::Scene, 1.5f, 2, 1, false},
    {"left-handed", PrefKeys::LeftHanded, 1, Steering::Scene, 1.5f, 2, 0, true},
};

TEST(RideSettings, ReadEachSettingWithinItsRange) {
    for (const ReadCase& c : kReadCases) {
        SCOPED_TRACE(c.what);
        // Each row gets its own world, because a key left over from an earlier row would change
        // the fields this row expects at their defaults.
        test::TestWorld world(false);
        if (c.key) {
            if (const int* i = std::get_if<int>(&c.stored))
                world.prefs().setInt(c.key, *i);
            else
                world.prefs().setString(c.key, std::get<const char*>(c.stored));
        }
        const RideSettings r = RideSettings::read(world.prefs());
        EXPECT_EQ(r.steering, c.steering);
        EXPECT_FLOAT_EQ(r.buttonRate, c.buttonRate);
        EXPECT_FLOAT_EQ(r.tiltGain, c.tiltGain);
        EXPECT_FLOAT_EQ(r.tiltNeutral, c.tiltNeutral);
        EXPECT_EQ(r.leftHanded, c.leftHanded);
    }
}

TEST(RideSettings, BadValuesAreReportedWhenAsked) {
    test::TestWorld world(false);
    world.prefs().setString(PrefKeys::SteerMode, "Joystick");
    world.prefs().setInt(PrefKeys::TiltFeel, 101);
    // Both bad values stay stored across the two reads, so only the second argument differs
    // between them. The quiet check has to stand before the reporting read, which logs the very
    // text it looks for.
    RideSettings::read(world.prefs());
    EXPECT_FALSE(world.logged("Joystick")); // every frame's read stays quiet
    RideSettings::read(world.prefs(), true);
    EXPECT_TRUE(world.logged("unknown SteerMode \"Joystick\""));
    EXPECT_TRUE(world.logged("TiltFeel 101 is outside 0..100"));
}

using RideSettingsRide = test::BicycleFixture;

TEST_F(RideSettingsRide, SteeringModeFollowsTheSettingFromTheNextFrame) {
    EXPECT_FALSE(car->useAccelerometerForSteer); // nothing stored: the scene's buttons
    EXPECT_FALSE(car->steeringWheelControl);
    world.prefs().setString(PrefKeys::SteerMode, "Tilt");
    world.step();
    EXPECT_TRUE(car->useAccelerometerForSteer);
    // The diagnostic overlay's switch holds until the player changes the setting again.
    car->useAccelerometerForSteer = false;
    // "Tilt" is still stored during these frames. A bicycle that applied the stored mode on every
    // frame, and not just when it changes, would switch the flag back on here.
    world.step(3);
    EXPECT_FALSE(car->useAccelerometerForSteer);
    world.prefs().setString(PrefKeys::SteerMode, "Wheel");
    world.step();
    // Tilt has to be off for wheel mode to last, since a frame with both flags set clears the
    // wheel flag.
    EXPECT_FALSE(car->useAccelerometerForSteer);
    EXPECT_TRUE(car->steeringWheelControl);
    world.prefs().setString(PrefKeys::SteerMode, "Buttons");
    world.step();
    EXPECT_FALSE(car->steeringWheelControl);
}

TEST_F(RideSettingsRide, ALevelStartsInTheStoredModeAndKeepsItsOwnWithoutOne) {
    world.prefs().setString(PrefKeys::SteerMode, "Wheel");
    // The mode is stored before the level loads and checked without a further step here, so it has
    // to be in force by the end of loading and not one change later.
    load();
    EXPECT_TRUE(car->steeringWheelControl);
    world.prefs().deleteKey(PrefKeys::SteerMode);
    // With the key gone there is no stored mode to apply, so the flag given in the scene must come
    // through loading unchanged.
    load(1, R"("useAccelerometerForSteer": true,)");
    EXPECT_TRUE(car->useAccelerometerForSteer);
}

TEST_F(RideSettingsRide, AHeldArrowTurnsTheSteeringAtTheFeelSlidersRate) {
    // The steering moves by rate times time: four frames of 0.1 s at rates of 0.5, 1.5 and 2.5 per
    // second give 0.2, 0.6 and 1.0.
    const std::pair<int, float> cases[] = {{0, 0.2f}, {50, 0.6f}, {100, 1.0f}};
    for (const auto& [slider, after] : cases) {
        SCOPED_TRACE(slider);
        world.prefs().setInt(PrefKeys::SteerFeel, slider);
        // The expected values count from zero, so whatever the previous row left is cleared before
        // the arrow goes down.
        car->steerInput = 0;
        world.step(); // the setting reaches the bicycle
        button("rightArrow").OnPointerDown();
        world.step(4, 0.1f);
        EXPECT_NEAR(car->steerInput, after, 1e-4f);
        button("rightArrow").OnPointerUp();
        world.step(10, 0.1f);
    }
}

// Steering is the sideways reading less the neutral, times the gain: (0.3 - 0.3) * 3 = 0, then
// (0.4 - 0.3) * 3 = 0.3. The z values only keep each reading close to 1 g, as for a device rolled
// a little further.
TEST_F(RideSettingsRide, TiltHeldAtTheCalibratedAngleRidesStraight) {
    world.prefs().setString(PrefKeys::SteerMode, "Tilt");
    world.prefs().setInt(PrefKeys::TiltNeutral, 300);
    world.prefs().setInt(PrefKeys::TiltFeel, 100); // gain 3
    input().setAcceleration({0.3f, 0, -0.95f});
    // Two frames, because the wheel's steer angle is set in a physics step and can trail
    // steerInput.
    world.step(2);
    EXPECT_NEAR(car->steerInput, 0, 1e-6f);
    EXPECT_NEAR(car->Wheel_FL->steerAngle(), 0, 1e-4f);
    input().setAcceleration({0.4f, 0, -0.9f}); // a tenth of a g further: 0.3 of full lock
    world.step(2);
    EXPECT_NEAR(car->steerInput, 0.3f, 1e-5f);
}

TEST_F(RideSettingsRide, LeftHandedSwapsSteeringAndPedalsAndComesBack) {
    auto centreX = [&](const char* name) {
        return world.find(std::string("RideControls/") + name)
            ->getComponent<ScreenRect>()
            ->screenCentre()
            .x;
    };
    const float w = world.engine().screenSize().x;
    // The order matters: before[2] below is the gas pedal.
    const char* names[] = {"leftArrow", "rightArrow", "gasPedal", "brakePedal", "handBrakeGui"};
    std::vector<float> before;
    for (const char* n : names)
        before.push_back(centreX(n));
    // This has to be a copy, as the bicycle's own rectangle is moved when the setting changes.
    const Rect wheel = car->steeringWheelTextureRect;
    // The checks after the swap only mean something if the arrows start on the left half and the
    // pedal on the right, so the test stops here otherwise.
    ASSERT_LT(centreX("leftArrow"), w / 2);
    ASSERT_GT(centreX("gasPedal"), w / 2);

    world.prefs().setInt(PrefKeys::LeftHanded, 1);
    world.step();
    EXPECT_GT(centreX("leftArrow"), w / 2);
    EXPECT_LT(centreX("leftArrow"), centreX("rightArrow")); // still left before right
    EXPECT_LT(centreX("gasPedal"), w / 2);
    EXPECT_LT(centreX("handBrakeGui"), w / 2);
    // The pedal takes the screen's edge under the left thumb, as it had the right's.
    EXPECT_NEAR(centreX("gasPedal"), w - before[2], 0.5f);
    const Rect moved = car->steeringWheelTextureRect;
    // The wheel is mirrored about the middle of the screen: its right edge ends as far from the
    // right side as its left edge was from the left. On a screen 1000 wide, a wheel at x = 20 and
    // 200 wide would move to 780, and 780 + 200 = 1000 - 20.
    EXPECT_NEAR(moved.x + moved.width, w - wheel.x, 0.01f);
    EXPECT_FLOAT_EQ(moved.y, wheel.y);

    world.prefs().setInt(PrefKeys::LeftHanded, 0);
    world.step();
    // The comparison is to float precision, not to half a pixel as above, so a layout that drifted
    // a little with each swap would fail.
    for (size_t i = 0; i < std::size(names); ++i)
        EXPECT_FLOAT_EQ(centreX(names[i]), before[i]) << names[i];
    EXPECT_FLOAT_EQ(car->steeringWheelTextureRect.x, wheel.x);
}

// How far a 0.4 s press of an arrow turns the bicycle at full speed, at both ends of the feel
// slider and in its middle (docs/vehicle.md gives the figures this prints).
TEST(RideSettingsTurns, APressTurnsTheBicycleLessAtTheGentleEnd) {
    // Every call rides in a new world from the same start, so the slider and the length of the
    // press are the only differences between the results.
    auto turn = [](int slider, float press) {
        test::TestWorld world;
        world.prefs().setInt(PrefKeys::SelectedCycle, 1);
        world.prefs().setInt(PrefKeys::SteerFeel, slider);
        // The ground box is 1 thick and centred at y = -0.5, which puts its top at 0. The bicycle
        // starts far back along z, to have room to reach full speed and turn before the ground
        // ends. Its controls are named by path although RideControls comes later in the list.
        const std::string scene = R"({"objects": [
          {"name": "Ground", "position": [0, -0.5, 0], "components": [
              {"type": "BoxCollider", "size": [400, 1, 400]}]},
          {"prefab": "Bicycle", "name": "Player1", "position": [0, 0.4, -150], "overrides": {
              "#CarControllerV2": {"gasPedal": "RideControls/gasPedal",
                "leftArrow": "RideControls/leftArrow", "rightArrow": "RideControls/rightArrow"}}},
          {"prefab": "RideControls", "name": "RideControls"}]})";
        EXPECT_EQ(world.loadSceneJson(scene), "");
        auto* car = world.find("Player1")->getComponent<CarControllerV2>();
        auto pressed = [&](const char* n) -> HoldButton& {
            return *world.find(std::string("RideControls/") + n)->getComponent<HoldButton>();
        };
        auto heading = [&] {
            const Vec3 f = car->node().forward();
            return std::atan2(f.x, f.z) * kRad2Deg;
        };
        pressed("gasPedal").OnPointerDown();
        world.stepSeconds(4); // at its cap
        const float speed = glm::length(car->body()->velocity());
        EXPECT_GT(speed, 4.5f) << "the bicycle is on the ground and riding";
        const float start = heading();
        pressed("rightArrow").OnPointerDown();
        world.stepSeconds(press);
        pressed("rightArrow").OnPointerUp();
        world.stepSeconds(2); // the steering centres and the turn ends
        float d = heading() - start;
        // Headings lie within ±180 degrees, so a right turn from 170 to -170 gives -340, which
        // becomes 20. One direction is enough because only the right arrow is pressed, and the
        // result holds for turns of less than 180 degrees.
        if (d < -180) d += 360;
        return d;
    };
    const float gentle = turn(0, 0.4f), middle = turn(50, 0.4f), quick = turn(100, 0.4f);
    std::printf("0.4 s press at full speed turns: slider 0 %.0f deg, 50 %.0f deg, 100 %.0f deg; "
                "1.0 s in the middle %.0f deg\n",
                gentle, middle, quick, turn(50, 1.0f));
    // The limits are relative to the middle setting: if that turned 40 degrees, the gentle end
    // would have to stay under 20 and the quick end pass 52. The one-second press is printed but
    // not checked.
    EXPECT_GT(gentle, 0);
    EXPECT_LT(gentle, 0.5f * middle);
    EXPECT_GT(quick, 1.3f * middle);
}

} // namespace
