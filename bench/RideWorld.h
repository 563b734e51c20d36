#pragma once

#include "game/Game.h"
#include "platform/app/CommandLine.h"
#include "platform/app/Host.h"
#include "platform/core/Engine.h"
#include "platform/core/FrameCosts.h"
#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/input/InputScript.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/WheelContact.h"
#include "platform/prefs/Prefs.h"
#include "platform/render/RenderModule.h"
#include "platform/scene/Install.h"
#include "platform/scene/SceneManager.h"
#include "vehicle/CarControllerV2.h"

#include <benchmark/benchmark.h>
#include <cmath>

// The ride course headless with the bicycle pedalling down the road at its cap. The course is
// 140 m long, far shorter than a benchmark rides, so `keepOnCourse` carries the bicycle back
// along the road (keeping its speed and spin) before it reaches the end: every measured step is
// one on the ground.
struct RideWorld {
    std::unique_ptr<platform::Host> host;
    std::unique_ptr<platform::Engine> engine;
    CarControllerV2* car = nullptr;
    platform::PhysicsWorld* physics = nullptr;
    static constexpr float kStartZ = 0, kTurnBackZ = 18; // m along the road, short of the ramp

    RideWorld() {
        using namespace platform;
        Log::setStderr(false);
        EngineConfig config;
        config.assetsDir = CC_SOURCE_DIR "/assets";
        engine = std::make_unique<Engine>(config);
        installScenes(*engine);
        engine->setPrefs(Prefs::open(""));
        engine->layers().loadFile(config.assetsDir + "/layers.json");
        SceneManager::of(*engine).loadList(config.assetsDir + "/scenes/list.json");
        AppOptions options;
        options.headless = true;
        std::string error;
        host = installGame(*engine, options, error);
        engine->scenes().loadScene("RideTest");
        engine->scenes().applyPending();
        for (int i = 0; i < 30; ++i)
            engine->frame(0.02f);
        car = CarControllerV2::insctance.get();
        physics = engine->module<PhysicsWorld>();
        ScriptEvent press;
        press.kind = ScriptEvent::Kind::Press;
        press.name = "gasPedal";
        engine->module<Input>()->apply(press);
        for (int i = 0; i < 100; ++i)
            engine->frame(0.02f); // riding at its cap
    }
    ~RideWorld() { engine.reset(); }

    platform::Vec3 position() const { return car->body()->node().position(); }
    float speed() const { return glm::length(car->body()->velocity()); } // m/s
    int groundedWheels() const {
        int n = 0;
        for (auto* w : {&car->Wheel_FL, &car->Wheel_FR, &car->Wheel_RL, &car->Wheel_RR})
            if (auto* c = w->get(); c && c->isGrounded()) ++n;
        return n;
    }
    // On the ground and moving along the road: what every ride benchmark must measure.
    bool riding() const {
        const platform::Vec3 p = position();
        return groundedWheels() >= 2 && speed() > 2 && std::abs(p.x) < 3.5f && p.y > -0.5f &&
               p.y < 1.5f;
    }

    // Call once per iteration; the rare carry back is not timed.
    void keepOnCourse(benchmark::State& state) {
        const platform::Vec3 p = position();
        if (p.z < kTurnBackZ) return;
        state.PauseTiming();
        // Back to the middle of the road, heading straight down it, at the same speed.
        platform::Rigidbody* b = car->body();
        const platform::Vec3 f = b->node().forward();
        const platform::Quat unturn =
            glm::angleAxis(-std::atan2(f.x, f.z), platform::Vec3(0, 1, 0));
        b->moveTo({0, p.y, p.z - (kTurnBackZ - kStartZ)}, unturn * b->node().rotation());
        b->setVelocity(unturn * b->velocity());
        b->setAngularVelocity(unturn * b->angularVelocity());
        ++carriedBack;
        state.ResumeTiming();
    }

    // Reports the state the benchmark ran in, and fails it unless that was a ride.
    bool checkSetUp(benchmark::State& state, const char* when) {
        if (riding()) return true;
        const platform::Vec3 p = position();
        state.SkipWithError((std::string("not riding ") + when + ": position (" +
                             std::to_string(p.x) + ", " + std::to_string(p.y) + ", " +
                             std::to_string(p.z) + "), " + std::to_string(groundedWheels()) +
                             " wheels grounded, speed " + std::to_string(speed()) + " m/s")
                                .c_str());
        return false;
    }
    void report(benchmark::State& state) {
        state.counters["speed_m_s"] = speed();
        state.counters["wheels_grounded"] = groundedWheels();
        state.counters["height_m"] = position().y;
        state.counters["carried_back"] = carriedBack;
    }
    int carriedBack = 0;
};

// The frame's cost split, microseconds per frame: physics step, game updates (behaviours'
// callbacks, starts and scheduled calls), animation, the render list (the scene module's draw),
// the UI (retained and immediate-mode), and the rest (input, destruction).
inline void reportFrameCosts(benchmark::State& state, const platform::Engine& engine,
                             const platform::FrameCosts& c) {
    using F = platform::FrameCosts;
    if (c.frames == 0) return;
    const double perFrame = 1e6 / static_cast<double>(c.frames);
    double render = 0, uiDraw = 0;
    for (size_t i = 0; i < c.drawByModule.size() && i < engine.modules().size(); ++i)
        (dynamic_cast<platform::RenderModule*>(engine.modules()[i].get()) ? render : uiDraw) +=
            c.drawByModule[i];
    state.counters["physics_us"] = c.seconds[F::PhysicsStep] * perFrame;
    state.counters["game_us"] =
        (c.seconds[F::FixedUpdate] + c.seconds[F::Update] + c.seconds[F::Starts]) * perFrame;
    state.counters["anim_us"] = c.seconds[F::Animate] * perFrame;
    state.counters["render_list_us"] = render * perFrame;
    state.counters["ui_us"] = (uiDraw + c.seconds[F::Gui]) * perFrame;
    state.counters["other_us"] = (c.seconds[F::Input] + c.seconds[F::Destroy]) * perFrame;
}
