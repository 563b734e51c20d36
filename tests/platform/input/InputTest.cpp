/*
 * Feeds raw touch, key, tilt and scripted events to the input module and checks what game code
 * would see frame by frame. Events wait until world.step(), which turns them into the state of one
 * frame, so each test sends its events first, steps, and then reads. A press and a release that
 * arrive together are spread over successive frames so that neither is lost.
 */
#include "platform/input/Input.h"
#include "support/TestWorld.h"

#include <gtest/gtest.h>

using platform::Input;
using platform::TouchPhase;

namespace {

class InputTest : public ::testing::Test {
protected:
    // Must be declared before input, which is initialised from this world's engine; members are
    // built in order of declaration.
    test::TestWorld world{false};
    Input& input = *world.engine().module<Input>();
    const platform::Touch* touch(int id) {
        for (auto& t : input.touches())
            if (t.fingerId == id) return &t;
        // A null result means the finger is in no touch of the current frame, which is how the
        // tests see that an ended touch has gone.
        return nullptr;
    }
};

TEST_F(InputTest, TouchPhasesLastOneFrameEach) {
    input.touchEvent(3, {100, 50}, TouchPhase::Began);
    world.step();
    ASSERT_NE(touch(3), nullptr);
    EXPECT_EQ(touch(3)->phase, TouchPhase::Began);
    EXPECT_TRUE(input.pointerPressedThisFrame());
    world.step();
    EXPECT_EQ(touch(3)->phase, TouchPhase::Stationary);
    EXPECT_FALSE(input.pointerPressedThisFrame());
    input.touchEvent(3, {130, 60}, TouchPhase::Moved);
    world.step();
    EXPECT_EQ(touch(3)->phase, TouchPhase::Moved);
    // The movement since the last frame: (130, 60) less (100, 50).
    EXPECT_EQ(touch(3)->deltaPosition, platform::Vec2(30, 10));
    input.touchEvent(3, {130, 60}, TouchPhase::Ended);
    world.step();
    EXPECT_EQ(touch(3)->phase, TouchPhase::Ended);
    EXPECT_TRUE(input.pointerReleasedThisFrame());
    world.step();
    EXPECT_EQ(touch(3), nullptr);
    EXPECT_EQ(input.touchCount(), 0);
}

TEST_F(InputTest, BeginAndEndInOneFrameAreSeenInTwoFrames) {
    input.touchEvent(1, {10, 10}, TouchPhase::Began);
    input.touchEvent(1, {10, 10}, TouchPhase::Ended);
    // Three events for one finger need three frames: Began, Ended, then Began again at the new
    // position.
    input.touchEvent(1, {20, 20}, TouchPhase::Began); // the same finger again, a third frame
    world.step();
    ASSERT_NE(touch(1), nullptr);
    EXPECT_EQ(touch(1)->phase, TouchPhase::Began);
    world.step();
    EXPECT_EQ(touch(1)->phase, TouchPhase::Ended);
    world.step();
    ASSERT_NE(touch(1), nullptr);
    EXPECT_EQ(touch(1)->phase, TouchPhase::Began);
    EXPECT_EQ(touch(1)->position, platform::Vec2(20, 20));
}

TEST_F(InputTest, FingersAreIndependent) {
    input.touchEvent(1, {10, 10}, TouchPhase::Began);
    input.touchEvent(2, {50, 10}, TouchPhase::Began);
    world.step();
    input.touchEvent(1, {10, 10}, TouchPhase::Cancelled);
    world.step();
    EXPECT_EQ(touch(1)->phase, TouchPhase::Cancelled);
    EXPECT_EQ(touch(2)->phase, TouchPhase::Stationary);
    // Finger 2 is still down, so cancelling finger 1 does not release the pointer.
    EXPECT_TRUE(input.pointerHeld());
}

TEST_F(InputTest, KeysAndJumpButtonEdges) {
    input.keyEvent("Space", true);
    // Key names match whatever their case, so this releases the key pressed as "Space". The press
    // shows in the first frame, still held, and the release in the next.
    input.keyEvent("space", false); // a tap inside one frame
    world.step();
    EXPECT_TRUE(input.buttonPressed("Jump"));
    EXPECT_TRUE(input.keyPressed("space"));
    EXPECT_TRUE(input.buttonHeld("Jump"));
    world.step();
    EXPECT_FALSE(input.buttonHeld("Jump"));
    EXPECT_TRUE(input.keyReleased("space"));
    world.step();
    EXPECT_FALSE(input.keyReleased("space"));
    input.keyEvent("pad a", true);
    world.step();
    EXPECT_TRUE(input.buttonPressed("Jump"));
    EXPECT_FALSE(input.buttonPressed("Unknown"));
}

TEST_F(InputTest, ScriptEventsUseTopLeftPixelsAndTilt) {
    platform::ScriptEvent tap;
    tap.kind = platform::ScriptEvent::Kind::Tap;
    tap.pos = {200, 100};
    input.apply(tap);
    platform::ScriptEvent tilt;
    tilt.kind = platform::ScriptEvent::Kind::Tilt;
    tilt.tilt = {0.8f, 0, -0.6f};
    input.apply(tilt);
    world.step();
    ASSERT_EQ(input.touchCount(), 1);
    const float h = world.engine().screenSize().y;
    // Scripts measure y from the top and touches from the bottom, so a tap at y 100 is read as the
    // screen height less 100.
    EXPECT_EQ(input.touches()[0].position, platform::Vec2(200, h - 100));
    EXPECT_FLOAT_EQ(input.acceleration().x, 0.8f);
    // A single Tap event supplies both the press and the release, the latter one frame later.
    world.step();
    EXPECT_EQ(input.touches()[0].phase, TouchPhase::Ended);
}

TEST_F(InputTest, NonFiniteAccelerationIsRefused) {
    input.setAcceleration({0.5f, 0, 0});
    // The refused vector leaves the earlier reading in place, hence 0.5 below.
    input.setAcceleration({NAN, 0, 0});
    EXPECT_FLOAT_EQ(input.acceleration().x, 0.5f);
    EXPECT_TRUE(world.logged("acceleration must be finite"));
}

} // namespace
