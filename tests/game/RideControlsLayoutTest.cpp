// The ride controls in either hand's layout, steered with the buttons or the on-screen wheel, on
// the shapes of screen the game is for: everything to press stays on the screen, nothing to
// press overlaps another (the wheel included: it reads its touches itself, and it has a picture
// of its own), and the steering is under the hand the player chose, the pedals under the other.
#include "common/PrefKeys.h"
#include "platform/ui/Button.h"
#include "platform/ui/ScreenRect.h"
#include "support/TestWorld.h"
#include "vehicle/CarControllerV2.h"
#include "vehicle/HoldButton.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace platform;

namespace {

// Loads Level1 with one combination of screen size, hand and steering mode, then gathers the
// screen rectangles of the active objects that carry a Button or a HoldButton. The wheel is not
// found by that search, so its rectangle is taken from the car and added to the same list. The
// list is checked for fit and for overlap pair by pair, then searched by name to see on which half
// of the screen the steering and the pedals lie. Screen size and preferences are set before the
// scene loads.
struct LayoutCase {
    Vec2 screen;
    bool leftHanded;
    bool wheel;
};

void PrintTo(const LayoutCase& c, std::ostream* os) {
    *os << c.screen.x << "x" << c.screen.y << (c.leftHanded ? " left-handed" : " right-handed")
        << (c.wheel ? " wheel" : " buttons");
}

// The length shared on an axis is the nearer far edge minus the farther near edge, and is negative
// across a gap. Spans of 0 to 100 and 90 to 150 share 10 pixels, yet the rectangles overlap only
// if the other axis shares more than kSlack too.
bool overlaps(const Rect& a, const Rect& b) {
    constexpr float kSlack = 1; // pixels: rounding of edges that only touch
    return std::min(a.x + a.width, b.x + b.width) - std::max(a.x, b.x) > kSlack &&
           std::min(a.y + a.height, b.y + b.height) - std::max(a.y, b.y) > kSlack;
}

class RideControlsLayout : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(RideControlsLayout, EachHandsControlsFitAndKeepApart) {
    const LayoutCase& c = GetParam();
    test::TestWorld world;
    world.engine().setScreenSize(c.screen);
    world.prefs().setInt(PrefKeys::LeftHanded, c.leftHanded ? 1 : 0);
    world.prefs().setString(PrefKeys::SteerMode, c.wheel ? "Wheel" : "Buttons");
    ASSERT_TRUE(world.loadScene("Level1"));
    world.step(3);
    auto* car = world.find("Player1")->getComponent<CarControllerV2>();
    ASSERT_TRUE(car);
    // Proves the preference reached the car; otherwise a wheel case could measure the button
    // layout.
    ASSERT_EQ(car->steeringWheelControl, c.wheel);

    struct Pressable {
        std::string name;
        Rect r;
    };
    std::vector<Pressable> shown;
    for (const auto& o : world.engine().objects()) {
        if (!o->activeInHierarchy()) continue;
        if (!o->getComponent<Button>() && !o->getComponent<HoldButton>()) continue;
        if (auto* r = o->getComponent<ScreenRect>()) shown.push_back({o->path(), r->screenRect()});
    }
    if (c.wheel) {
        EXPECT_TRUE(car->steeringWheelTexture.get()) << "the wheel is drawn with its picture";
        shown.push_back({"the steering wheel", car->steeringWheelTextureRect});
    }
    // Keeps the loops below from passing on an empty list. The two arrows and two pedals alone
    // make four in the button layout.
    ASSERT_GE(shown.size(), 4u);
    const Rect screen{0, 0, c.screen.x, c.screen.y};
    for (size_t i = 0; i < shown.size(); ++i) {
        const Rect& r = shown[i].r;
        EXPECT_TRUE(r.x >= 0 && r.y >= 0 && r.x + r.width <= screen.width &&
                    r.y + r.height <= screen.height)
            << shown[i].name << " leaves the screen";
        // Starting at i + 1 compares a pair once and never a control with itself.
        for (size_t j = i + 1; j < shown.size(); ++j)
            EXPECT_FALSE(overlaps(r, shown[j].r)) << shown[i].name << " with " << shown[j].name;
    }

    // A missing name records a failure and yields 0, so the test goes on to its other checks but
    // cannot pass.
    auto centreX = [&](const char* name) {
        for (const Pressable& p : shown)
            if (p.name == name) return p.r.x + p.r.width / 2;
        ADD_FAILURE() << name << " is not shown";
        return 0.0f;
    };
    // On a 1280-pixel screen a centre at 1000 is on the steering side when left-handed and on the
    // pedal side when right-handed.
    auto onSteeringSide = [&](float x) { return (x > c.screen.x / 2) == c.leftHanded; };
    if (c.wheel) {
        EXPECT_TRUE(onSteeringSide(centreX("the steering wheel")));
    } else {
        EXPECT_TRUE(onSteeringSide(centreX("RideControls/leftArrow")));
        EXPECT_TRUE(onSteeringSide(centreX("RideControls/rightArrow")));
        EXPECT_LT(centreX("RideControls/leftArrow"), centreX("RideControls/rightArrow"));
    }
    for (const char* pedal : {"RideControls/gasPedal", "RideControls/brakePedal"})
        EXPECT_FALSE(onSteeringSide(centreX(pedal))) << pedal;
}

// Seven sizes, two hands and two steering modes give 28 cases.
std::vector<LayoutCase> cases() {
    std::vector<LayoutCase> all;
    for (Vec2 s : {Vec2(1280, 720), Vec2(1920, 1080), Vec2(2340, 1080), Vec2(2400, 1080),
                   Vec2(2560, 1600), Vec2(2048, 1536), Vec2(960, 720)})
        for (bool left : {false, true})
            for (bool wheel : {false, true})
                all.push_back({s, left, wheel});
    return all;
}

INSTANTIATE_TEST_SUITE_P(Level1, RideControlsLayout, ::testing::ValuesIn(cases()),
                         [](const auto& info) {
                             // Test names may hold no dots, hence the casts to int:
                             // 1280x720LeftHandedWheel.
                             const LayoutCase& c = info.param;
                             return std::to_string(int(c.screen.x)) + "x" +
                                    std::to_string(int(c.screen.y)) +
                                    (c.leftHanded ? "LeftHanded" : "RightHanded") +
                                    (c.wheel ? "Wheel" : "Buttons");
                         });

} // namespace
