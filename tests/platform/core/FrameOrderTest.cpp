/*
 * Runs an engine frame by frame and checks which callbacks and module hooks fire, and in what
 * order. Components and modules append "name.callback" strings to one shared trace, which the
 * fixture points at its own vector for the length of a test. Each test sets up objects or modules,
 * steps the world by chosen times, then compares the trace or a counter. Time carries over between
 * steps, so expected fixed-step counts depend on the steps taken before. The trace is cleared
 * between stages so that each comparison covers one stage only.
 */
#include "support/TestWorld.h"

#include <gtest/gtest.h>

#include <chrono>

using namespace platform;

namespace {

// Where recorders write, or null when nothing is listening. It is a global because recorders are
// created from a type name or by addComponent and are given no vector of their own.
std::vector<std::string>* gTrace = nullptr;

// Records every callback it receives, prefixed with its object's name.
class Recorder : public Behaviour {
public:
    void note(const char* what) {
        if (gTrace) gTrace->push_back(name() + "." + what);
    }
    void awake() override { note("awake"); }
    void onEnable() override { note("onEnable"); }
    void start() override { note("start"); }
    void fixedUpdate() override { note("fixedUpdate"); }
    void update() override { note("update"); }
    void lateUpdate() override { note("lateUpdate"); }
    void onImmediateGui() override {
        // The GUI callback runs twice a frame, so the pass is written into the entry to tell the
        // two calls apart.
        note(engine().guiPass() == GuiPass::Layout ? "onImmediateGui(layout)"
                                                   : "onImmediateGui(repaint)");
    }
    void onDisable() override { note("onDisable"); }
    void onDestroy() override { note("onDestroy"); }
    void Tick() { note("Tick"); }
    // Tick is no engine callback. Registering it here lets invoke() find it by the name "Tick".
    static void describe(TypeInfo<Recorder>& t) { t.CC_METHOD(Recorder, Tick); }
};

// Overrides nothing but update: the engine must not call the rest.
class OnlyUpdate : public Behaviour {
public:
    int updates = 0;
    void update() override { ++updates; }
};

class FrameOrder : public ::testing::Test {
protected:
    void SetUp() override {
        gTrace = &trace;
        // Scene JSON names its components by type, so "Recorder" must be registered before a test
        // loads a scene.
        world.engine().types().add<Recorder>("Recorder");
    }
    // This runs before the fixture's members are destroyed, so callbacks made while the world goes
    // down are dropped by the null check in note().
    void TearDown() override { gTrace = nullptr; }
    std::vector<std::string> trace;
    test::TestWorld world{false};
};

TEST_F(FrameOrder, OneFrameRunsTheDocumentedSequence) {
    ASSERT_EQ(world.loadSceneJson(R"({"objects": [
        {"name": "A", "components": [{"type": "Recorder"}]},
        {"name": "B", "components": [{"type": "Recorder"}]}]})"),
              "");
    // Loading frame: awake/onEnable in file order, then starts, then one frame of callbacks
    // with no fixed step yet (1/60 s < 0.02 s).
    const std::vector<std::string> first = {"A.awake",
                                            "A.onEnable",
                                            "B.awake",
                                            "B.onEnable",
                                            "A.start",
                                            "B.start",
                                            "A.update",
                                            "B.update",
                                            "A.lateUpdate",
                                            "B.lateUpdate",
                                            "A.onImmediateGui(layout)",
                                            "B.onImmediateGui(layout)",
                                            "A.onImmediateGui(repaint)",
                                            "B.onImmediateGui(repaint)"};
    EXPECT_EQ(trace, first);

    trace.clear();
    Component* a = world.find("A")->getComponent<Recorder>();
    // A delay of zero still waits for the frame: Tick shows up after both updates and before the
    // first lateUpdate.
    world.engine().invoke(*a, "Tick", 0.0f);
    world.step(1, 0.01f); // 1/60 + 0.01 s: one fixed step this frame
    const std::vector<std::string> second = {"A.fixedUpdate",
                                             "B.fixedUpdate",
                                             "A.update",
                                             "B.update",
                                             "A.Tick",
                                             "A.lateUpdate",
                                             "B.lateUpdate",
                                             "A.onImmediateGui(layout)",
                                             "B.onImmediateGui(layout)",
                                             "A.onImmediateGui(repaint)",
                                             "B.onImmediateGui(repaint)"};
    EXPECT_EQ(trace, second);

    trace.clear();
    world.engine().destroy(world.find("A"));
    // About 0.0067 s is left over from the last frame, and 0.001 s more stays under 0.02 s, so no
    // fixed step is due.
    world.step(1, 0.001f);
    ASSERT_GE(trace.size(), 2u);
    // B is still alive and its callbacks are in this trace too. A's two entries coming last shows
    // that the object is taken down after the frame's other callbacks, not inside destroy().
    EXPECT_EQ(trace[trace.size() - 2], "A.onDisable");
    EXPECT_EQ(trace.back(), "A.onDestroy");
    EXPECT_EQ(world.find("A"), nullptr);
}

// Step length, time scale and leftover time carry from one stage to the next, so moving a stage
// changes the counts expected after it.
TEST_F(FrameOrder, FixedStepsFollowTheAccumulatorAndTimeScale) {
    SceneObject* o = world.engine().createObject("A");
    o->addComponent<Recorder>();
    world.step(1);
    auto fixedCount = [&] {
        return std::count(trace.begin(), trace.end(), std::string("A.fixedUpdate"));
    };
    trace.clear();
    world.step(10, 0.05f); // 0.5 s = 25 steps of 0.02
    EXPECT_EQ(fixedCount(), 25);
    trace.clear();
    world.engine().setFixedDeltaTime(0.03f);
    world.step(10, 0.03f);
    EXPECT_EQ(fixedCount(), 10);
    trace.clear();
    world.engine().setTimeScale(0);
    // The frames still run, but scaled time stands still. Unscaled, this 0.5 s would give at least
    // 16 steps of 0.03 s.
    world.step(10, 0.05f);
    EXPECT_EQ(fixedCount(), 0);
    trace.clear();
    world.engine().setTimeScale(1);
    world.step(1, 5.0f); // clamped to 0.25 s
    // The step is still 0.03 s from above: 0.25 / 0.03 is 8 whole steps. At 0.02 s it would be 12.
    EXPECT_EQ(fixedCount(), 8);
}

TEST_F(FrameOrder, OnlyOverriddenCallbacksAreCalled) {
    EXPECT_EQ(callbackMask<OnlyUpdate>(), kCbUpdate);
    EXPECT_EQ(callbackMask<Recorder>() & kCbUpdate, kCbUpdate);
    SceneObject* o = world.engine().createObject("U");
    auto* u = o->addComponent<OnlyUpdate>();
    world.step(3);
    EXPECT_EQ(u->updates, 3);
    // A disabled component keeps its object and its count, but gets no update, so the count stays
    // at 3.
    u->setEnabled(false);
    world.step(3);
    EXPECT_EQ(u->updates, 3);
}

// Notes every frame hook it receives. A module that inherits its hooks from another module must
// still get them; one that overrides none is never asked.
class HookRecorder : public Module {
public:
    explicit HookRecorder(std::string name) : name_(std::move(name)) {}
    void pollInput(Engine&) override { note("pollInput"); }
    void fixedStep(Engine&, float) override { note("fixedStep"); }
    void animate(Engine&, float) override { note("animate"); }
    void afterLateUpdate(Engine&, float) override { note("afterLateUpdate"); }
    // The comma records the call and then returns 0. Both GUI passes are still expected with no
    // events pending.
    int pendingGuiEvents(Engine&) override { return note("pendingGuiEvents"), 0; }
    void beginGuiPass(Engine&, GuiPass, int) override { note("beginGuiPass"); }
    void endGuiPass(Engine&, GuiPass) override { note("endGuiPass"); }
    void endFrame(Engine&) override { note("endFrame"); }

private:
    void note(const char* hook) {
        if (gTrace) gTrace->push_back(name_ + "." + hook);
    }
    std::string name_;
};
class InheritsHooks : public HookRecorder {
public:
    using HookRecorder::HookRecorder;
};
class NoHooks : public Module {};

TEST_F(FrameOrder, ModuleHooksRunInTheOrderTheModulesWereAdded) {
    world.engine().addModule<HookRecorder>("A");
    world.engine().addModule<NoHooks>();
    world.engine().addModule<InheritsHooks>("B");
    world.step(1, 0.025f); // one fixed step of 0.02 s
    std::vector<std::string> expected;
    // The hook is the outer loop and the module the inner one: A and B both finish a hook before
    // either gets the next. The begin and end pair appears twice, once for each GUI pass.
    for (const char* hook :
         {"pollInput", "fixedStep", "animate", "afterLateUpdate", "pendingGuiEvents",
          "beginGuiPass", "endGuiPass", "beginGuiPass", "endGuiPass", "endFrame"})
        for (const char* module : {"A", "B"})
            expected.push_back(std::string(module) + "." + hook);
    EXPECT_EQ(trace, expected);
}

// Spends a known time in its update, by the clock.
class BusyUpdate : public Behaviour {
public:
    static constexpr std::chrono::microseconds kBusy{500};
    // Spins instead of sleeping, and returns only once at least 500 microseconds have passed on
    // the steady clock.
    void update() override {
        const auto until = std::chrono::steady_clock::now() + kBusy;
        while (std::chrono::steady_clock::now() < until) {
        }
    }
};

TEST_F(FrameOrder, FrameCostsChargeEachPhaseInTheClocksSeconds) {
    world.engine().createObject("B")->addComponent<BusyUpdate>();
    world.step(1); // starts it
    FrameCosts costs;
    // The engine keeps this pointer and adds to it each frame, so costs must stay alive until the
    // null below switches reporting off.
    world.engine().reportFrameCosts(&costs);
    const auto t0 = std::chrono::steady_clock::now();
    world.step(8);
    const double wall =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    world.engine().reportFrameCosts(nullptr);
    world.step(2); // off: nothing more is added
    EXPECT_EQ(costs.frames, 8);
    EXPECT_EQ(costs.drawByModule.size(), world.engine().modules().size());
    // Eight updates of 0.0005 s make a floor of 0.004 s. The wall time around the same eight
    // frames is the ceiling, so a wrong unit would break one bound or the other.
    const double busy = 8 * std::chrono::duration<double>(BusyUpdate::kBusy).count();
    EXPECT_GE(costs.seconds[FrameCosts::Update], busy);
    EXPECT_LE(costs.total(), wall);
}

// C is active itself but sits under an inactive parent, which is enough to hold back its awake.
// setActive makes the calls at once, parent before child in both directions, with no frame stepped
// in between.
TEST_F(FrameOrder, ActivationCallsEnableAndDisableOnTheSubtree) {
    ASSERT_EQ(world.loadSceneJson(R"({"objects": [
        {"name": "P", "active": false, "components": [{"type": "Recorder"}],
         "children": [{"name": "C", "components": [{"type": "Recorder"}]}]}]})"),
              "");
    EXPECT_TRUE(trace.empty()); // inactive: not even awake
    SceneObject* p = world.find("P");
    ASSERT_NE(p, nullptr);
    p->setActive(true);
    EXPECT_EQ(trace, (std::vector<std::string>{"P.awake", "P.onEnable", "C.awake", "C.onEnable"}));
    trace.clear();
    p->setActive(false);
    EXPECT_EQ(trace, (std::vector<std::string>{"P.onDisable", "C.onDisable"}));
    EXPECT_EQ(world.engine().find("C"), nullptr);       // finds active objects only
    EXPECT_NE(world.engine().findPath("P/C"), nullptr); // paths reach inactive ones
}

} // namespace
