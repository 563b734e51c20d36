/*
 * Checks the easing curves by value and the tweens by running an engine frame by frame. The
 * fixture adds the tween module and one object; a test starts a tween, sets its options on the
 * returned handle, runs some seconds and reads the node or the alpha back. Values in mid-flight
 * are compared with a tolerance, end values mostly exactly.
 */
#include "platform/tween/Tween.h"
#include "platform/core/Engine.h"
#include "platform/core/Fadeable.h"
#include "platform/core/Node.h"
#include "platform/core/SceneObject.h"

#include <gtest/gtest.h>

using namespace platform;

namespace {

TEST(Ease, CurvesHitTheirEndsExactlyAndShapeTheMiddle) {
    struct Case {
        Ease e;
        float at, expect, tol;
    };
    // Worked from the usual formulas: SineIn at 0.5 is 1 - cos(45°) = 0.29289, and QuadInOut at
    // 0.25 is 2 * 0.0625 = 0.125. The Back and Elastic rows lie outside 0 to 1, so a clamp on the
    // result would break them.
    const Case cases[] = {
        {Ease::Linear, 0.25f, 0.25f, 1e-6f},     {Ease::SineIn, 0.5f, 0.29289f, 1e-4f},
        {Ease::SineOut, 0.5f, 0.70711f, 1e-4f},  {Ease::SineInOut, 0.25f, 0.14645f, 1e-4f},
        {Ease::QuadIn, 0.5f, 0.25f, 1e-6f},      {Ease::QuadOut, 0.5f, 0.75f, 1e-6f},
        {Ease::QuadInOut, 0.25f, 0.125f, 1e-6f}, {Ease::BackIn, 0.3f, -0.0802f, 1e-3f},
        {Ease::BackOut, 0.7f, 1.0802f, 1e-3f},   {Ease::ElasticOut, 0.1f, 1.25f, 1e-3f},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(ease(c.e, c.at), c.expect, c.tol) << static_cast<int>(c.e);
    // Compared exactly, because a tween must end on its end value. The plain ElasticOut formula
    // gives about 1.0005 at 1, so the ends need care. The loop covers the values up to
    // ElasticInOut; an ease added after it would go unchecked.
    for (int e = 0; e <= static_cast<int>(Ease::ElasticInOut); ++e) {
        EXPECT_EQ(ease(static_cast<Ease>(e), 0), 0) << e;
        EXPECT_EQ(ease(static_cast<Ease>(e), 1), 1) << e;
    }
}

// A fadeable engine component, as images and sprites are.
class Fader : public Component, public Fadeable {
public:
    float alpha() const override { return a; }
    void setAlpha(float v) override { a = v; }
    float a = 1;
};

class Tweens : public ::testing::Test {
protected:
    void SetUp() override {
        engine.addModule<TweenModule>();
        obj = engine.createObject("Box");
    }
    // Frames of 1/32 s: exactly representable, so sums of steps land on whole seconds.
    void run(float seconds) {
        // Rounds to the nearest whole frame: 0.25 s is 8 frames, and 0.6 s is 19 frames, or
        // 0.59375 s.
        for (int i = 0; i < static_cast<int>(seconds * 32 + 0.5f); ++i)
            engine.frame(1.0f / 32);
    }
    Engine engine;
    SceneObject* obj = nullptr;
};

TEST_F(Tweens, FinishedTweenLeavesTheTargetExactlyOnTheEndValue) {
    obj->node().setPosition({0.1f, 0.2f, 5});
    int completed = 0;
    // 0.7 s is 22.4 frames, so the tween ends within a frame. The rest of that frame must not
    // carry it past the end value.
    tween::moveXY(engine, *obj, {-5.236481f, 0}, 0.7f).setEase(Ease::SineOut).onComplete([&] {
        ++completed;
    });
    run(0.5f);
    EXPECT_GT(obj->node().position().x, -5.236481f);
    run(0.5f);
    EXPECT_EQ(obj->node().position(), Vec3(-5.236481f, 0, 5)); // z left alone
    EXPECT_EQ(completed, 1);
}

TEST_F(Tweens, NewTweenTakesOverTheAxesItDrives) {
    int firstDone = 0;
    tween::moveTo(engine, *obj, {10, 10, 0}, 1).onComplete([&] { ++firstDone; });
    run(0.25f);
    // Takes x away from the running moveTo, which keeps y and still reports its completion once.
    tween::moveX(engine, *obj, -1, 0.5f);
    run(1.0f);
    const Vec3 p = obj->node().position();
    EXPECT_EQ(p.x, -1); // the new tween's
    EXPECT_EQ(p.y, 10); // the old one still drives y to its end
    EXPECT_EQ(firstDone, 1);
    auto a = tween::scaleTo(engine, *obj, {2, 2, 2}, 1);
    auto b = tween::scaleTo(engine, *obj, {3, 3, 3}, 1);
    EXPECT_FALSE(a.isRunning());
    EXPECT_TRUE(b.isRunning());
}

TEST_F(Tweens, LoopsRestartOrPingPongAndEndOnTheLastLeg) {
    struct Case {
        int loops;
        LoopType type;
        float at, expectX;
    };
    // For Restart the count is the number of cycles; for PingPong, 1 means one way there and one
    // back. The quarter and half values also rely on the default ease being linear.
    const Case cases[] = {
        {3, LoopType::Restart, 1.25f, 0.25f},  // second cycle, a quarter in
        {3, LoopType::Restart, 5.0f, 1.0f},    // done: on the end value
        {1, LoopType::PingPong, 1.25f, 0.75f}, // on the way back
        {1, LoopType::PingPong, 5.0f, 0.0f},   // there and back ends where it began
        {-1, LoopType::Restart, 100.5f, 0.5f}, // endless
    };
    for (const Case& c : cases) {
        // The first row's tween is still running when the second begins. Starting another moveX
        // takes x over from it, so the rows do not disturb each other.
        obj->node().setPosition({0, 0, 0});
        tween::moveX(engine, *obj, 1, 1).setLoops(c.loops, c.type);
        run(c.at);
        EXPECT_NEAR(obj->node().position().x, c.expectX, 1e-4f) << c.loops << " " << c.at;
    }
}

TEST_F(Tweens, TimeScaleZeroStopsGameTimeTweensButNotUnscaledOnes) {
    SceneObject* menu = engine.createObject("Menu");
    tween::moveX(engine, *obj, 1, 1);
    tween::scaleY(engine, *menu, 0, 0.5f).setUnscaled();
    engine.setTimeScale(0);
    run(1);
    EXPECT_EQ(obj->node().position().x, 0);
    EXPECT_EQ(menu->node().localScale(), Vec3(1, 0, 1));
}

TEST_F(Tweens, DelayWaitsAndTheStartIsTakenWhenItEnds) {
    tween::moveX(engine, *obj, 2, 1).setDelay(1);
    run(0.5f);
    obj->node().setPosition({1, 0, 0}); // moved during the delay: the tween starts from here
    // Half a second of delay is left, then half of the move from 1 to 2 gives 1.5. A start taken
    // at creation, 0, would give 1.
    run(1.0f);
    EXPECT_NEAR(obj->node().position().x, 1.5f, 1e-4f);
}

TEST_F(Tweens, TweenDiesQuietlyWithItsTarget) {
    int completed = 0;
    auto t = tween::moveX(engine, *obj, 1, 1).onComplete([&] { ++completed; });
    Fader* fader = engine.createObject("Img")->addComponent<Fader>();
    auto f = tween::fadeTo(engine, *fader, 0, 1);
    engine.destroy(obj);
    engine.destroy(fader->object());
    // Longer than both tweens, so one that outlived its target would have had time to finish and
    // count.
    run(2);
    EXPECT_FALSE(t.isRunning());
    EXPECT_FALSE(f.isRunning());
    EXPECT_EQ(completed, 0);
    EXPECT_EQ(engine.module<TweenModule>()->count(), 0);
}

TEST_F(Tweens, FadeDrivesAlphaAndCompletionMayChainTheNextTween) {
    Fader* fader = obj->addComponent<Fader>();
    fader->a = 0;
    // Starts a tween from inside the callback, in the frame in which the first one ends. It must
    // not advance in that frame, or alpha would already be below 0.8 at the exact check.
    tween::fadeTo(engine, *fader, 0.8f, 1).onComplete([&] {
        tween::fadeTo(engine, *fader, 0.2f, 0.5f);
    });
    run(0.5f);
    EXPECT_NEAR(fader->a, 0.4f, 1e-4f);
    run(0.5f);
    EXPECT_EQ(fader->a, 0.8f);
    run(0.6f);
    EXPECT_EQ(fader->a, 0.2f);
}

TEST_F(Tweens, HandlesToFinishedTweensAreHarmless) {
    Tween none;
    none.setEase(Ease::BackOut).setDelay(1).cancel();
    EXPECT_FALSE(none.isRunning());
    auto t = tween::moveX(engine, *obj, 1, 0.1f);
    run(0.5f);
    t.setLoops(-1); // the slot may be reused: nothing changes
    auto fresh = tween::moveY(engine, *obj, 1, 0.1f);
    // A stale handle must not cancel the new tween, even if that one now occupies the same slot.
    t.cancel();
    EXPECT_TRUE(fresh.isRunning());
}

} // namespace
