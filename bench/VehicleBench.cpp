#include "game/Game.h"
#include "platform/app/CommandLine.h"
#include "platform/app/Host.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/input/InputScript.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/prefs/Prefs.h"
#include "platform/scene/Install.h"
#include "platform/scene/SceneManager.h"
#include "vehicle/CarControllerV2.h"

#include <benchmark/benchmark.h>

using namespace platform;

namespace {

struct RideWorld {
    std::unique_ptr<Host> host;
    std::unique_ptr<Engine> engine;
    CarControllerV2* car = nullptr;
    RideWorld() {
        Log::setStderr(false);
        EngineConfig config;
        config.assetsDir = CC_SOURCE_DIR "/assets";
        engine = std::make_unique<Engine>(config);
        installScenes(*engine);
        engine->setPrefs(Prefs::open(""));
        engine->layers().loadFile(config.assetsDir + "/layers.json");
        engine->scenes().loadList(config.assetsDir + "/scenes/list.json");
        AppOptions options;
        options.headless = true;
        std::string error;
        host = installGame(*engine, options, error);
        engine->scenes().loadScene("RideTest");
        engine->scenes().applyPending();
        for (int i = 0; i < 30; ++i)
            engine->frame(0.02f);
        car = CarControllerV2::insctance.get();
        ScriptEvent press;
        press.kind = ScriptEvent::Kind::Press;
        press.name = "gasPedal";
        engine->module<Input>()->apply(press);
        for (int i = 0; i < 100; ++i)
            engine->frame(0.02f); // riding at its cap
    }
    ~RideWorld() { engine.reset(); }
};

// One fixed step of the ridden bicycle: its controller's step routines, then the physics step.
void BM_RiddenBicycleFixedStep(benchmark::State& state) {
    RideWorld w;
    PhysicsWorld* physics = w.engine->module<PhysicsWorld>();
    for (auto _ : state) {
        w.car->fixedUpdate();
        physics->fixedStep(*w.engine, 0.02f);
    }
}
BENCHMARK(BM_RiddenBicycleFixedStep)->Unit(benchmark::kMicrosecond);

// Baseline in the same run: the physics step alone on the same course.
void BM_CourseFixedStepNoController(benchmark::State& state) {
    RideWorld w;
    PhysicsWorld* physics = w.engine->module<PhysicsWorld>();
    for (auto _ : state)
        physics->fixedStep(*w.engine, 0.02f);
}
BENCHMARK(BM_CourseFixedStepNoController)->Unit(benchmark::kMicrosecond);

// A whole headless frame of the course while riding (controller, physics, UI, no drawing).
void BM_RideTestFrame(benchmark::State& state) {
    RideWorld w;
    for (auto _ : state)
        w.engine->frame(0.02f);
}
BENCHMARK(BM_RideTestFrame)->Unit(benchmark::kMicrosecond);

} // namespace
