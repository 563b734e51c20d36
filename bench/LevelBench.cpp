// Levels: how long one takes to load, and how fast the autopilot rides a whole one headless.
#include "RideWorld.h"
#include "game/AutopilotModule.h"
#include "game/Game.h"
#include "level/GameManager.h"
#include "platform/app/CommandLine.h"
#include "platform/app/Host.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/prefs/Prefs.h"
#include "platform/render/RenderModule.h"
#include "platform/scene/Install.h"
#include "platform/scene/SceneManager.h"
#include "vehicle/CarControllerV2.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <ctime>
#include <string>

using namespace platform;

namespace {

struct LevelWorld {
    std::unique_ptr<Host> host;
    std::unique_ptr<Engine> engine;
    explicit LevelWorld(bool autopilot) {
        Log::setStderr(false);
        EngineConfig config;
        config.assetsDir = CC_SOURCE_DIR "/assets";
        engine = std::make_unique<Engine>(config);
        installScenes(*engine);
        engine->layers().loadFile(config.assetsDir + "/layers.json");
        SceneManager::of(*engine).loadList(config.assetsDir + "/scenes/list.json");
        engine->setPrefs(Prefs::open("")); // in memory: progress is not the point here
        AppOptions options;
        options.headless = true;
        std::string error;
        host = installGame(*engine, options, error);
        engine->setNothingDrawn(drawsNothing(options)); // as the app does: a headless run
        if (autopilot) engine->addModule<AutopilotModule>();
    }
    // Builds the scene, makes it live and starts its components: what a level switch costs.
    bool load(const std::string& scene) {
        return engine->scenes().loadScene(scene) && engine->scenes().applyPending() &&
               (engine->runStarts(), true);
    }
    ~LevelWorld() {
        engine.reset();
        host.reset();
    }
};

// Loading a level headless; the budget is 50 ms. The ride course is the baseline.
void BM_LoadScene(benchmark::State& state, const std::string& scene) {
    LevelWorld w(false);
    if (!w.load(scene)) { // the first load also reads the prefabs and clips it caches
        state.SkipWithError("the scene did not load");
        return;
    }
    for (auto _ : state)
        if (!w.load(scene)) state.SkipWithError("the scene did not load");
    state.counters["objects"] = static_cast<double>(w.engine->objects().size());
}
BENCHMARK_CAPTURE(BM_LoadScene, RideTest, std::string("RideTest"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_LoadScene, Level1, std::string("Level1"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_LoadScene, Level8, std::string("Level8"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_LoadScene, Level14, std::string("Level14"))->Unit(benchmark::kMillisecond);

// One frame of a level with its draws listed, small moving meshes gathered into one draw per look
// or (the baseline) each drawn on its own; the level's scenery is merged in both. Counts the
// draws listed: gathering must make fewer.
void BM_LevelDrawList(benchmark::State& state, const std::string& scene, bool gather) {
    LevelWorld w(false);
    w.engine->setNothingDrawn(false);
    auto* render = w.engine->module<RenderModule>();
    static_cast<NullBackend&>(render->backend()).keepFrames = true;
    if (!w.load(scene)) {
        state.SkipWithError("the scene did not load");
        return;
    }
    auto draws = [&] {
        render->draw(*w.engine);
        return render->lastFrame().opaque.size() + render->lastFrame().blended.size();
    };
    for (int i = 0; i < 30; ++i) // the camera settles behind the rider
        w.engine->frame(1.0f / 60);
    const uint32_t gathering = render->gatherVertices();
    render->setGatherVertices(0);
    const size_t alone = draws();
    if (gather) render->setGatherVertices(gathering);
    const size_t listed = draws();
    if (!render->lastFrame().hasCamera || listed == 0 || (gather && listed >= alone)) {
        state.SkipWithError("no draws listed, or gathering made no fewer");
        return;
    }
    for (auto _ : state) // birds fly, customers wave, the rider waits: whole frames
        w.engine->frame(1.0f / 60);
    state.counters["draws"] = static_cast<double>(listed);
    state.counters["draws_each_alone"] = static_cast<double>(alone);
}
BENCHMARK_CAPTURE(BM_LevelDrawList, Level14_eachAlone, std::string("Level14"), false)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_LevelDrawList, Level14_gathered, std::string("Level14"), true)
    ->Unit(benchmark::kMicrosecond);

// A whole level ridden by the autopilot at the headless frame time of 1/60 s, from the load to
// the sales target. Reports simulated seconds per wall second; fails unless the level is won.
// `asIfDrawn` also does the work whose only effect is the picture (particles, decorative
// motion), which a headless run skips: the two side by side show what skipping it saves.
void BM_AutopilotRidesLevel(benchmark::State& state, const std::string& scene, bool asIfDrawn) {
    double simulated = 0, wall = 0, cpu = 0;
    FrameCosts costs;
    for (auto _ : state) {
        LevelWorld w(true);
        if (asIfDrawn) w.engine->setNothingDrawn(false);
        if (!w.load(scene)) {
            state.SkipWithError("the scene did not load");
            return;
        }
        GameManager* gm = CarControllerV2::insctance
                              ? CarControllerV2::insctance->getComponent<GameManager>()
                              : nullptr;
        if (!gm) {
            state.SkipWithError("no level controller on the ridden vehicle");
            return;
        }
        w.engine->reportFrameCosts(&costs);
        const auto t0 = std::chrono::steady_clock::now();
        const std::clock_t c0 = std::clock();
        const double start = w.engine->time().time;
        while (!gm->LevelCompleted && !gm->LevelFailed && w.engine->time().time - start < 400)
            w.engine->frame(1.0f / 60);
        cpu += static_cast<double>(std::clock() - c0) / CLOCKS_PER_SEC;
        wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        simulated += w.engine->time().time - start;
        w.engine->reportFrameCosts(nullptr);
        if (!gm->LevelCompleted) {
            state.SkipWithError("the autopilot did not win the level");
            return;
        }
    }
    state.counters["simulated_s"] = simulated / static_cast<double>(state.iterations());
    state.counters["sim_per_wall"] = wall > 0 ? simulated / wall : 0;
    // On a busy machine the wall clock includes waiting for a core; the processor time does not.
    state.counters["sim_per_cpu"] = cpu > 0 ? simulated / cpu : 0;
    state.counters["frame_us"] = costs.frames ? cpu * 1e6 / static_cast<double>(costs.frames) : 0;
    LevelWorld split(false); // the split names modules by type; any engine with the game's serves
    reportFrameCosts(state, *split.engine, costs);
}
BENCHMARK_CAPTURE(BM_AutopilotRidesLevel, Level7, std::string("Level7"), false)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK_CAPTURE(BM_AutopilotRidesLevel, Level7_asIfDrawn, std::string("Level7"), true)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
// Street lamps everywhere: what an undrawn frame still spends on the scene's lights shows here.
BENCHMARK_CAPTURE(BM_AutopilotRidesLevel, Level15, std::string("Level15"), false)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

} // namespace
