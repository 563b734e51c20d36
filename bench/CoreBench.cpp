/*
 * Times the engine's core work: loading and leaving scenes, running frames and delivering named
 * calls. The benchmarks share one engine factory, and the scene ones feed it JSON documents built
 * in memory. A scene change takes two calls, loadSceneFromJson to request it and applyPending to
 * carry it out; which of the two falls inside the timing decides what is measured. The empty-frame
 * benchmark gives the cost to subtract from the frame with idle behaviours.
 */
#include "game/Game.h"
#include "platform/app/CommandLine.h"
#include "platform/app/Host.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/TypeInfo.h"
#include "platform/prefs/Prefs.h"
#include "platform/scene/Install.h"
#include "platform/scene/SceneLoader.h"
#include "platform/scene/SceneManager.h"

#include <benchmark/benchmark.h>

using namespace platform;

namespace {

// A behaviour with empty frame callbacks, so that what is timed is the engine's cost of reaching
// them. Tick is registered in describe because the scheduler benchmark calls it by name;
// DoNotOptimize keeps its body from being compiled away.
class Idle : public Behaviour {
public:
    void update() override {}
    void lateUpdate() override {}
    void Tick() { benchmark::DoNotOptimize(this); }
    static void describe(TypeInfo<Idle>& t) { t.CC_METHOD(Idle, Tick); }
};

std::unique_ptr<Engine> makeEngine() {
    Log::setStderr(false);
    auto e = std::make_unique<Engine>(EngineConfig{"/nonexistent"});
    installScenes(*e);
    e->setPrefs(Prefs::open(""));
    // Scene documents name this type as a string, so it has to be registered before one that uses
    // it is loaded.
    e->types().add<Idle>("Idle");
    addGame(*e);
    return e;
}

// Builds objects / 10 roots with nine children each, so 1000 gives 100 roots and 900 children. A
// count that is not a multiple of ten is rounded down: 1005 also gives 1000.
nlohmann::json sceneOf(int objects) {
    nlohmann::json list = nlohmann::json::array();
    for (int i = 0; i < objects / 10; ++i) {
        nlohmann::json parent = {{"name", "P" + std::to_string(i)},
                                 {"position", {i, 0, 0}},
                                 {"components", {{{"type", "Idle"}}}}};
        // The "children" key does not exist at first; operator[] creates it as null and push_back
        // turns null into an array.
        for (int k = 0; k < 9; ++k)
            parent["children"].push_back({{"name", "C" + std::to_string(k)},
                                          {"rotation", {0, k * 10, 0}},
                                          {"components", {{{"type", "Spinner"}}}}});
        list.push_back(parent);
    }
    return {{"objects", list}};
}

// Building and making live a scene of 1,000 objects with a component each.
void BM_LoadScene1000(benchmark::State& state) {
    auto engine = makeEngine();
    const nlohmann::json doc = sceneOf(1000);
    for (auto _ : state) {
        SceneManager::of(*engine).loadSceneFromJson(doc, "Bench");
        engine->scenes().applyPending();
    }
}
BENCHMARK(BM_LoadScene1000)->Unit(benchmark::kMillisecond);

// One whole frame with 500 behaviours whose callbacks do nothing.
void BM_Frame500Idle(benchmark::State& state) {
    auto engine = makeEngine();
    for (int i = 0; i < 500; ++i)
        engine->createObject("O")->addComponent<Idle>();
    // Takes the new behaviours through their first frame before timing starts.
    engine->frame(1.0f / 60);
    for (auto _ : state)
        engine->frame(1.0f / 60);
}
BENCHMARK(BM_Frame500Idle)->Unit(benchmark::kMicrosecond);

// Baseline for the frame above: the same frame with no objects at all.
void BM_FrameEmpty(benchmark::State& state) {
    auto engine = makeEngine();
    for (auto _ : state)
        engine->frame(1.0f / 60);
}
BENCHMARK(BM_FrameEmpty)->Unit(benchmark::kMicrosecond);

// 10,000 pending named calls, all falling due: time per due call.
void BM_DueNamedCalls(benchmark::State& state) {
    auto engine = makeEngine();
    auto* idle = engine->createObject("O")->addComponent<Idle>();
    engine->frame(0.001f);
    const int n = 10000;
    for (auto _ : state) {
        state.PauseTiming();
        // Delays cycle from 0 to 0.099 s, with 100 calls on each of the 100 values, so the queue
        // holds both different and equal due times.
        for (int i = 0; i < n; ++i)
            engine->invoke(*idle, "Tick", 0.001f * (i % 100));
        state.ResumeTiming();
        // Advancing by a full second passes the longest delay of 0.099 s, so no call is left over
        // for the next iteration.
        engine->scheduler().advance(engine->scheduler().now() + 1.0);
    }
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_DueNamedCalls)->Unit(benchmark::kMillisecond);

} // namespace

namespace {

// Leaving a scene of `objects` objects (roots with nine children, a mesh and a box on each):
// the time per object should not grow with the scene's size.
nlohmann::json solidSceneOf(int objects) {
    nlohmann::json list = nlohmann::json::array();
    nlohmann::json solid = {{{"type", "MeshRenderer"}, {"shape", "box"}},
                            {{"type", "BoxCollider"}},
                            {{"type", "Idle"}}};
    for (int i = 0; i < objects / 10; ++i) {
        // Roots stand in rows of 100 along x: root 250 is at (50, 0, 2). The boxes are spread out
        // and not piled on one spot.
        nlohmann::json parent = {{"name", "P" + std::to_string(i)},
                                 {"position", {i % 100, 0, i / 100}},
                                 {"components", solid}};
        for (int k = 0; k < 9; ++k)
            parent["children"].push_back({{"name", "C" + std::to_string(k)},
                                          {"position", {0, k, 0}},
                                          {"components", solid}});
        list.push_back(parent);
    }
    return {{"objects", list}};
}

// Each iteration builds the big scene, runs a frame and requests the empty scene with the clock
// stopped, then times the applyPending that replaces one with the other.
void BM_LeaveScene(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const nlohmann::json doc = solidSceneOf(n);
    const nlohmann::json empty = {{"objects", nlohmann::json::array()}};
    Log::setStderr(false);
    AppOptions options;
    options.headless = true;
    std::string error;
    auto engine = makeEngine();
    auto host = installPlatform(*engine, options, error);
    struct World {
        Engine* engine;
    } w{engine.get()}, *world = &w;
    for (auto _ : state) {
        state.PauseTiming();
        SceneManager::of(*world->engine).loadSceneFromJson(doc, "Big");
        world->engine->scenes().applyPending();
        world->engine->frame(1.0f / 60);
        // An incomplete scene would make leaving look cheap, so the count must match exactly. This
        // needs n to be a multiple of ten, as the registered sizes are. SkipWithError does not
        // leave the loop by itself, hence the break.
        if (world->engine->objects().size() != static_cast<size_t>(n)) {
            state.SkipWithError("the scene did not load whole");
            break;
        }
        SceneManager::of(*world->engine).loadSceneFromJson(empty, "Empty");
        state.ResumeTiming();
        world->engine->scenes().applyPending();
    }
    state.counters["objects"] = n;
    // An inverted rate is time divided by count. With n = 3000 and 2 iterations the count is 6000,
    // so 12 ms in total would show as 2 microseconds per object.
    state.counters["per_object"] =
        benchmark::Counter(static_cast<double>(n) * static_cast<double>(state.iterations()),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_LeaveScene)
    ->Arg(3000)
    ->Arg(10000)
    ->Arg(30000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2);

} // namespace
