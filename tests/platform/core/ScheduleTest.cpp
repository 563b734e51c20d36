/*
 * Exercises calls and coroutines that run after a delay in game time, and calls sent to an object
 * by method name. Each test builds its own world, registers the component type, schedules work on
 * a component and steps the world to see what ran. Changes to the time scale, cancelling,
 * deactivating and destroying come between scheduling and stepping, since they must affect work
 * that is already waiting.
 */
#include "support/TestWorld.h"

#include <gtest/gtest.h>

using namespace platform;

namespace {

// Counted outside the component too: a destroyed component cannot be asked.
int gTicks = 0;

// Each method leaves a count behind, so a test can tell how often it ran. The two methods called
// by name are registered in describe; Waits is not, because the tests start it directly as a
// coroutine.
class Counter : public Behaviour {
public:
    int ticks = 0;
    int routineSteps = 0;
    void Tick() {
        ++ticks;
        ++gTicks;
    }
    void StopSelf() {
        ++ticks;
        ++gTicks;
        // Cancels the repeating call from inside that very call, so the scheduler must cope with
        // its entries changing while it runs one.
        engine().cancelInvoke(*this, "StopSelf");
    }
    Routine Waits() {
        ++routineSteps;
        co_await WaitSeconds{1.0f};
        ++routineSteps;
        co_await WaitSeconds{1.0f};
        ++routineSteps;
    }
    static void describe(TypeInfo<Counter>& t) {
        t.CC_METHOD(Counter, Tick).CC_METHOD(Counter, StopSelf);
    }
};

// One row of the table: arrange schedules the work, then the world runs for the given seconds and
// the total of calls must equal ticks.
struct Case {
    const char* name;
    std::function<void(Engine&, Counter&)> arrange;
    float seconds;
    int ticks;
};

class Schedule : public ::testing::TestWithParam<Case> {};

TEST_P(Schedule, CountsScaledGameTime) {
    test::TestWorld world(false);
    world.engine().types().add<Counter>("Counter");
    SceneObject* o = world.engine().createObject("C");
    auto* c = o->addComponent<Counter>();
    // The total outlives each world, so what an earlier row counted has to be cleared.
    gTicks = 0;
    GetParam().arrange(world.engine(), *c);
    // Small steps of 0.01 s keep calls close to their due time. Run lengths such as 0.95 and 1.05
    // stay clear of a call due at 1.0, so rounding in the summed steps cannot decide the result.
    world.stepSeconds(GetParam().seconds, 0.01f);
    EXPECT_EQ(gTicks, GetParam().ticks);
}

INSTANTIATE_TEST_SUITE_P(
    Table, Schedule,
    ::testing::Values(
        Case{"DelayNotYetDue", [](Engine& e, Counter& c) { e.invoke(c, "Tick", 1.0f); }, 0.95f, 0},
        Case{"DelayDue", [](Engine& e, Counter& c) { e.invoke(c, "Tick", 1.0f); }, 1.05f, 1},
        Case{"RepeatEveryHalfSecond",
             [](Engine& e, Counter& c) { e.invokeEvery(c, "Tick", 0.5f, 0.5f); }, 2.05f, 4},
        Case{"CancelByName",
             [](Engine& e, Counter& c) {
                 e.invokeEvery(c, "Tick", 0.1f, 0.1f);
                 e.invoke(c, "StopSelf", 0.5f);
                 // Only the calls to Tick go. StopSelf still fires at 0.5 s, which makes the
                 // expected total 1.
                 e.cancelInvoke(c, "Tick");
             },
             1.0f, 1},
        Case{"CancelAll",
             [](Engine& e, Counter& c) {
                 e.invoke(c, "Tick", 0.5f);
                 e.invokeEvery(c, "Tick", 0.1f, 0.1f);
                 e.cancelInvoke(c);
             },
             1.0f, 0},
        Case{"RepeatingCallCancelsItself",
             [](Engine& e, Counter& c) { e.invokeEvery(c, "StopSelf", 0.1f, 0.1f); }, 1.0f, 1},
        Case{"TimeScaleZeroHolds",
             [](Engine& e, Counter& c) {
                 e.invoke(c, "Tick", 0.5f);
                 e.setTimeScale(0);
             },
             2.0f, 0},
        Case{"HalfTimeScaleTakesTwiceAsLong",
             [](Engine& e, Counter& c) {
                 e.invoke(c, "Tick", 0.5f);
                 // 0.9 s at half speed is 0.45 s of game time, just short of the 0.5 s delay.
                 e.setTimeScale(0.5f);
             },
             0.9f, 0},
        Case{"DestroyedComponentNeverCalled",
             [](Engine& e, Counter& c) {
                 e.invoke(c, "Tick", 0.5f);
                 e.destroy(&c);
             },
             1.0f, 0},
        Case{"DeactivatedObjectDropsCalls",
             [](Engine& e, Counter& c) {
                 e.invokeEvery(c, "Tick", 0.1f, 0.1f);
                 c.object()->setActive(false);
                 // Switching the object back on matters: it shows that the calls were dropped, not
                 // merely held while it was off.
                 c.object()->setActive(true);
             },
             1.0f, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Schedule, UnknownMethodIsRefusedLoudly) {
    test::TestWorld world(false);
    world.engine().types().add<Counter>("Counter");
    auto* c = world.engine().createObject("C")->addComponent<Counter>();
    world.engine().invoke(*c, "Tikc", 0.1f);
    EXPECT_TRUE(world.logged("Tikc"));
    EXPECT_EQ(world.engine().scheduler().pendingCount(), 0u);
}

TEST(Schedule, RoutinesWaitAndDieWithTheirObject) {
    test::TestWorld world(false);
    world.engine().types().add<Counter>("Counter");
    SceneObject* o = world.engine().createObject("C");
    auto* c = o->addComponent<Counter>();
    world.step(1);
    world.engine().startRoutine(*c, c->Waits());
    EXPECT_EQ(c->routineSteps, 1); // runs at once up to its first wait
    world.stepSeconds(1.05f, 0.01f);
    EXPECT_EQ(c->routineSteps, 2);
    o->setActive(false);
    o->setActive(true);
    // The last step would have come 1 s after the second, well within these 2 s, so an unchanged
    // count shows the routine ended with the deactivation.
    world.stepSeconds(2.0f, 0.01f);
    EXPECT_EQ(c->routineSteps, 2);

    world.engine().startRoutine(*c, c->Waits());
    world.engine().destroy(o);
    world.stepSeconds(3.0f, 0.01f); // the coroutine frame is freed, not resumed
    EXPECT_EQ(world.engine().find("C"), nullptr);
}

TEST(Schedule, MessagesReachEveryComponentWithTheMethod) {
    test::TestWorld world(false);
    world.engine().types().add<Counter>("Counter");
    SceneObject* o = world.engine().createObject("C");
    auto* a = o->addComponent<Counter>();
    auto* b = o->addComponent<Counter>();
    EXPECT_TRUE(world.engine().sendMessage(*o, "Tick"));
    EXPECT_EQ(a->ticks + b->ticks, 2);
    EXPECT_FALSE(world.engine().sendMessage(*o, "Nope"));
}

} // namespace
