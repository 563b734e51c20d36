/*
 * Checks animation in layers: first the sampling functions of AnimationClip without a world, then
 * the Animation component that plays clips by name, then the Animator that is driven by a
 * controller's states and parameters. The fixtures build a small figure and advance it in frames
 * of 1/50 s, and poses are read back from the scene nodes, so those tests judge what reached the
 * scene. The pedalling clip swings the left leg from -25 to 25 degrees in half of its one-second
 * cycle, which turns many expectations into counting frames. Clips and controllers given as bad
 * JSON must come back empty with an error text.
 */
#include "platform/anim/Animation.h"
#include "platform/anim/AnimModule.h"
#include "platform/anim/AnimationClip.h"
#include "platform/anim/Animator.h"
#include "platform/anim/AnimatorController.h"
#include "platform/app/CommandLine.h"
#include "platform/app/Host.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Node.h"
#include "platform/core/SceneObject.h"
#include "support/TestWorld.h"

#include <gtest/gtest.h>

#include <limits>

using namespace platform;

namespace {

// With a clip length of 1 s, Loop takes the remainder, so 2.25 gives 0.25 and -0.25 gives 0.75.
// Once returns to 0 and stops playing as soon as the time leaves the clip, the exact end included.
// Hold clamps to 0 or 1 and still counts as playing.
TEST(ClipSampling, WrapModesMapPlayTimeOntoTheClip) {
    struct Case {
        WrapMode mode;
        float time, expectTime;
        bool expectPlaying;
    };
    const Case cases[] = {
        {WrapMode::Loop, 0.25f, 0.25f, true},  {WrapMode::Loop, 2.25f, 0.25f, true},
        {WrapMode::Loop, -0.25f, 0.75f, true}, {WrapMode::Once, 0.5f, 0.5f, true},
        {WrapMode::Once, 1.0f, 0.0f, false},   {WrapMode::Once, -0.1f, 0.0f, false},
        {WrapMode::Hold, 0.5f, 0.5f, true},    {WrapMode::Hold, 7.0f, 1.0f, true},
        {WrapMode::Hold, -1.0f, 0.0f, true},
    };
    // The streamed mode and time name the failing row, since the rows share these two checks.
    for (const Case& c : cases) {
        const auto w = AnimationClip::wrapTime(c.mode, c.time, 1.0f);
        EXPECT_NEAR(w.time, c.expectTime, 1e-6f) << static_cast<int>(c.mode) << " " << c.time;
        EXPECT_EQ(w.playing, c.expectPlaying) << static_cast<int>(c.mode) << " " << c.time;
    }
}

TEST(ClipSampling, KeysInterpolateAndHoldBeyondTheirEnds) {
    std::string error;
    auto clip = AnimationClip::fromJson(
        "Spin", nlohmann::json::parse(R"({"tracks": [{"path": "", "rotation":
            [[0.5, 0, 0, 0], [1.5, 360, 0, 0]]}]})"),
        error);
    ASSERT_TRUE(clip) << error;
    EXPECT_FLOAT_EQ(clip->length(), 1.5f); // the last key when no length is given
    const auto& track = clip->tracks()[0];
    // Time 0 lies before the first key at 0.5 s, so that key's value holds. The same goes for time
    // 9 after the last key.
    EXPECT_EQ(AnimationClip::sampleTrack(track, 0), Vec3(0, 0, 0));
    // 0.75 s is a quarter of the way from 0.5 to 1.5, and a quarter of 360 is 90. As quaternions
    // the two keys would be the same orientation and the turn would vanish.
    EXPECT_EQ(AnimationClip::sampleTrack(track, 0.75f), Vec3(90, 0, 0)); // angles, not quats
    EXPECT_EQ(AnimationClip::sampleTrack(track, 9), Vec3(360, 0, 0));
}

// A play time that is not a number (a speed without end) stays on the keys: a single key used
// to send the search one element before them.
TEST(ClipSampling, ATimeThatIsNotANumberTakesTheFirstKey) {
    std::string error;
    auto clip = AnimationClip::fromJson(
        "Still", nlohmann::json::parse(R"({"length": 1, "tracks": [{"path": "", "position":
            [[0.5, 1, 2, 3]]}, {"path": "", "rotation": [[0, 0, 0, 0], [1, 90, 0, 0]]}]})"),
        error);
    ASSERT_TRUE(clip) << error;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // The clip has one track with a single key and one with two, so the search is tried with and
    // without a pair of keys to interpolate between.
    for (const auto& track : clip->tracks()) {
        // The cursor is a key index the caller keeps between samples. 1 is already past the end of
        // the single-key track, and 5 is past the end of both, so a stale cursor must not lead
        // outside the keys.
        size_t cursor = 1;
        EXPECT_EQ(AnimationClip::sampleTrack(track, nan, cursor), track.keys.front().value);
        cursor = 5;
        EXPECT_EQ(AnimationClip::sampleTrack(track, nan, cursor), track.keys.front().value);
    }
}

TEST(ClipSampling, BadClipsAreRefusedWithAReason) {
    // In order: no tracks, a track without keys, a key with too few numbers, an unknown wrap mode,
    // and a clip whose one key at 0 s gives it no length.
    const char* bad[] = {R"({})", R"({"tracks": [{"path": "A"}]})",
                         R"({"tracks": [{"position": [[0, 1, 2]]}]})",
                         R"({"wrap": "bounce", "tracks": [{"position": [[0, 1, 2, 3]]}]})",
                         R"({"tracks": [{"position": [[0, 1, 2, 3]]}]})"}; // lasts 0 s
    for (const char* j : bad) {
        std::string error;
        EXPECT_FALSE(AnimationClip::fromJson("Bad", nlohmann::json::parse(j), error)) << j;
        EXPECT_FALSE(error.empty()) << j;
    }
}

// A rider: root, Body, and two legs, with the game's sample clips and controller.
class Figure : public ::testing::Test {
protected:
    // The legs hang below the body and the body below the root, so a pose set on the body carries
    // the legs with it. The right leg is created for the clips to move, but no test reads it, so
    // its pointer is not kept.
    void SetUp() override {
        root = world.engine().createObject("Rider");
        body = world.engine().createObject("Body", root);
        legL = world.engine().createObject("LegL", body);
        world.engine().createObject("LegR", body);
    }
    // At 1/50 s a frame, 25 frames are 0.5 s. The frame counts in the tests below rest on this
    // step.
    void step(int frames = 1) { world.step(frames, 1.0f / 50.0f); }
    float legAngle() const { return legL->node().localEulerAngles().x; }

    test::TestWorld world;
    SceneObject* root = nullptr;
    SceneObject* body = nullptr;
    SceneObject* legL = nullptr;
};

TEST_F(Figure, ClipPlayerPlaysByNameAndARunningClipContinues) {
    auto* anim = root->addComponent<Animation>();
    anim->clips = {Asset<AnimationClip>(
                       "RiderPedal", world.engine().resources().load<AnimationClip>("RiderPedal")),
                   Asset<AnimationClip>(
                       "CycleHit", world.engine().resources().load<AnimationClip>("CycleHit"))};
    ASSERT_TRUE(anim->play("RiderPedal"));
    step(25); // half a cycle: the left leg from -25 to +25 degrees
    EXPECT_NEAR(legAngle(), 25, 0.5f);
    anim->play("RiderPedal"); // already playing: no restart
    step(1);
    EXPECT_LT(legAngle(), 25);
    // An unknown name makes play return false and leaves a log line that names the clip.
    EXPECT_FALSE(anim->play("Dance"));
    EXPECT_TRUE(world.logged("no clip \"Dance\""));

    anim->play("CycleHit"); // a once clip: plays 0.8 s, then stops on its first frame
    // Starting another clip ends the one that was running.
    EXPECT_FALSE(anim->isPlaying("RiderPedal"));
    // 20 frames are 0.4 s, inside the 0.8 s clip. The 25 after them bring it to 0.9 s, past the
    // end.
    step(20);
    EXPECT_TRUE(anim->isPlaying("CycleHit"));
    step(25);
    EXPECT_FALSE(anim->isPlaying());
    EXPECT_NEAR(root->node().localEulerAngles().x, 0, 1e-3f);
}

// The speed belongs to the clip's name and is read back by it. It is changed while the clip runs,
// without another call to play.
TEST_F(Figure, PerClipSpeedFreezesOrReversesTheClip) {
    auto* anim = root->addComponent<Animation>();
    anim->clip = Asset<AnimationClip>("RiderPedal",
                                      world.engine().resources().load<AnimationClip>("RiderPedal"));
    anim->play("RiderPedal");
    // At speed 0 the clip still poses the figure but its time stays at 0, so the leg rests at the
    // start of its swing, -25.
    anim->setSpeed("RiderPedal", 0);
    step(10);
    EXPECT_NEAR(legAngle(), -25, 1e-3f);
    anim->setSpeed("RiderPedal", -1);
    step(25); // backwards half a cycle also reaches the other end
    EXPECT_NEAR(legAngle(), 25, 0.5f);
    EXPECT_EQ(anim->speed("RiderPedal"), -1);
}

class RiderController : public Figure {
protected:
    // Runs the base set-up first, since the animator needs the root it creates. If the controller
    // does not load, the fatal check keeps the test body from running against an empty one.
    void SetUp() override {
        Figure::SetUp();
        animator = root->addComponent<Animator>();
        animator->controller = Asset<AnimatorController>(
            "Rider", world.engine().resources().load<AnimatorController>("Rider"));
        ASSERT_TRUE(animator->controller);
    }
    Animator* animator = nullptr;
};

TEST_F(RiderController, BoolParametersSwitchStatesAndTags) {
    // One step is needed before the state is read, and it puts the controller in its starting
    // state.
    step();
    EXPECT_EQ(animator->currentState(), "Straight");
    EXPECT_TRUE(animator->isTag("Riding"));
    EXPECT_FALSE(animator->isTag("Turning"));
    // GoStraight has to be cleared as well as TurnLeft set. Setting it again at the end brings the
    // rider back to "Straight" while TurnRight is still true.
    animator->setBool("GoStraight", false);
    animator->setBool("TurnLeft", true);
    step();
    EXPECT_EQ(animator->currentState(), "Left");
    EXPECT_TRUE(animator->isTag("Turning"));
    EXPECT_NEAR(body->node().localEulerAngles().z, 10, 1e-3f); // the lean of the left pose
    animator->setBool("TurnRight", true); // both set: the first listed one keeps its state
    step();
    EXPECT_EQ(animator->currentState(), "Left");
    // With TurnLeft cleared, the TurnRight set earlier takes effect, so a bool parameter stays set
    // until it is changed.
    animator->setBool("TurnLeft", false);
    step();
    EXPECT_EQ(animator->currentState(), "Right");
    animator->setBool("GoStraight", true);
    step();
    EXPECT_EQ(animator->currentState(), "Straight");
}

// The three speeds continue one another: at 0 the leg waits at -25, at 0.5 it needs 50 frames to
// reach 25, and at -1 it takes 25 frames to swing back to where it began.
TEST_F(RiderController, PlaybackSpeedScalesAndMayRunBackwards) {
    animator->speed = 0;
    step(10);
    EXPECT_NEAR(legAngle(), -25, 1e-3f);
    animator->speed = 0.5f;
    step(50); // 1 s at half speed: half a cycle
    EXPECT_NEAR(legAngle(), 25, 0.5f);
    animator->speed = -1;
    step(25);
    EXPECT_NEAR(legAngle(), -25, 0.5f);
}

// Counts the controller's moves.
class MoveCounter : public Behaviour {
public:
    void onAnimatorMove() override { ++moves; }
    int moves = 0;
};

TEST_F(RiderController, BehavioursHearEveryMoveAndUnknownParametersAreLoggedOnce) {
    auto* counter = root->addComponent<MoveCounter>();
    step(5);
    // One call per frame for five frames.
    EXPECT_EQ(counter->moves, 5);
    // A disabled behaviour is passed over, so the count stays at 5 through two more frames.
    counter->setEnabled(false);
    step(2);
    EXPECT_EQ(counter->moves, 5);
    animator->setBool("Jump", true);
    animator->setBool("Jump", true);
    animator->setFloat("TurnLeft", 1); // right name, wrong type
    // Two calls with the unknown name leave a single line, so a script that sets it on each frame
    // cannot flood the log.
    EXPECT_EQ(world.log().count("\"Jump\""), 1);
    // Setting an unknown parameter does not create it, and reading it gives false.
    EXPECT_FALSE(animator->getBool("Jump"));
}

// Covers what the rider's controller tests leave out: a trigger, an exit time, number conditions,
// and a transition from any state that needs two conditions at once.
TEST(Controller, TriggersAreUsedUpAndExitTimesWait) {
    test::TestWorld world;
    std::string error;
    auto& res = world.engine().resources();
    // The resources are passed in along with the JSON, whose states refer to clips by name. The
    // last state has no clip, which is allowed.
    auto c = AnimatorController::fromJson("Hop", nlohmann::json::parse(R"({
            "parameters": {"Hop": "trigger", "Height": "float", "Lives": "int"},
            "states": [{"name": "Idle", "clip": "RiderPedal"},
                       {"name": "Hop", "clip": "CycleHit", "tags": ["Air"]},
                       {"name": "Done"}],
            "transitions": [
                {"from": "Idle", "to": "Hop", "conditions": [{"param": "Hop"}]},
                {"from": "Hop", "to": "Idle", "exitTime": 1.0},
                {"from": "any", "to": "Done", "conditions": [{"param": "Lives", "less": 1},
                                                             {"param": "Height", "greater": 2}]}
            ]})"),
                                          res, error);
    ASSERT_TRUE(c) << error;
    res.add<AnimatorController>("Hop", c);
    SceneObject* o = world.engine().createObject("Hopper");
    auto* a = o->addComponent<Animator>();
    a->controller = Asset<AnimatorController>("Hop", c);
    // With Lives at 3 the "less than 1" condition fails, so the transition from any state stays
    // shut until the end of the test.
    a->setInteger("Lives", 3);
    a->setTrigger("Hop");
    world.step(1, 0.02f);
    EXPECT_TRUE(a->isTag("Air"));
    world.step(30, 0.02f); // 0.6 s of a 0.8 s clip: the exit time has not come
    EXPECT_EQ(a->currentState(), "Hop");
    // 15 more frames bring the time to about 0.9 s, past the 0.8 s clip, so the exit at 1.0, the
    // clip's full length, is taken.
    world.step(15, 0.02f);
    EXPECT_EQ(a->currentState(), "Idle"); // and the trigger did not fire again
    // Height 3 is above 2 and Lives 0 is below 1. Both conditions of the transition now hold, and
    // it leaves "Idle" although it names no particular state.
    a->setFloat("Height", 3);
    a->setInteger("Lives", 0);
    world.step(1, 0.02f);
    EXPECT_EQ(a->currentState(), "Done");
}

TEST(Controller, BadControllersAreRefusedWithAReason) {
    test::TestWorld world;
    // In order: no states, an unknown parameter type, a transition to a state that does not exist,
    // a condition on an undeclared parameter, a condition that compares with nothing, and two
    // speeds out of range, one huge and one at -101.
    const char* bad[] = {
        R"({"states": []})",
        R"({"parameters": {"A": "string"}, "states": [{"name": "S"}]})",
        R"({"states": [{"name": "S"}], "transitions": [{"from": "S", "to": "T", "exitTime": 1}]})",
        R"({"states": [{"name": "S"}], "transitions": [{"from": "S", "to": "S",
            "conditions": [{"param": "Nope", "is": true}]}]})",
        R"({"parameters": {"N": "int"}, "states": [{"name": "S"}],
            "transitions": [{"from": "any", "to": "S", "conditions": [{"param": "N"}]}]})",
        R"({"states": [{"name": "S", "clip": "RiderPedal", "speed": 3e38}]})",
        R"({"states": [{"name": "S", "clip": "RiderPedal", "speed": -101}]})",
    };
    for (const char* j : bad) {
        // A fresh string for each case, so a reason left by the case before cannot pass for this
        // one's.
        std::string error;
        EXPECT_FALSE(AnimatorController::fromJson("Bad", nlohmann::json::parse(j),
                                                  world.engine().resources(), error))
            << j;
        EXPECT_FALSE(error.empty()) << j;
    }
}

} // namespace
