/*
 * Times two start-up and per-frame loads: whole engine frames with many tweens and animated
 * figures, and the synthesis of the game's audio clips. The frame benchmark shares one clip and
 * one controller among its figures, whose object hierarchy has to match the clip's track paths.
 * Scene building and a first frame come before the timed loop, so the result covers repeated
 * frames.
 */
#include "game/clips/GameClips.h"
#include "platform/anim/AnimationClip.h"
#include "platform/anim/Animator.h"
#include "platform/anim/AnimatorController.h"
#include "platform/anim/Install.h"
#include "platform/audio/AudioClip.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Node.h"
#include "platform/core/SceneObject.h"
#include "platform/tween/Install.h"
#include "platform/tween/Tween.h"

#include <benchmark/benchmark.h>

using namespace platform;

namespace {

// A clip that moves and turns all ten nodes of a figure.
std::shared_ptr<AnimationClip> figureClip() {
    nlohmann::json tracks = nlohmann::json::array();
    tracks.push_back({{"path", ""}, {"position", {{0, 0, 0, 0}, {0.5, 0, 0.1, 0}, {1, 0, 0, 0}}}});
    std::string path;
    for (int i = 1; i < 10; ++i) {
        // The path grows with each pass, N1, then N1/N2, then N1/N2/N3, so each track addresses
        // the child of the one before. The objects built in BM_TweensAndFigures must keep the same
        // names and nesting.
        path += (path.empty() ? "" : "/") + std::string("N") + std::to_string(i);
        // The last key repeats the first, so the clip can start over without a jump.
        tracks.push_back(
            {{"path", path},
             {"rotation", {{0, -20, 0, 5}, {0.25, 0, 10, 0}, {0.5, 20, 0, -5}, {1, -20, 0, 5}}}});
    }
    std::string error;
    return AnimationClip::fromJson("Figure", {{"tracks", tracks}}, error);
}

// 200 endless tweens and 50 controller-driven figures of 10 nodes, one frame per iteration.
void BM_TweensAndFigures(benchmark::State& state) {
    Log::setStderr(false);
    Engine engine;
    installAnimation(engine);
    installTweens(engine);
    engine.resources().add<AnimationClip>("Figure", figureClip());
    std::string error;
    auto controller =
        AnimatorController::fromJson("Fig", nlohmann::json::parse(R"({"parameters": {"Go": "bool"},
            "states": [{"name": "Idle", "clip": "Figure"}, {"name": "Go", "clip": "Figure"}],
            "transitions": [{"from": "Idle", "to": "Go", "conditions": [{"param": "Go", "is": true}]}]})"),
                                     engine.resources(), error);
    for (int f = 0; f < 50; ++f) {
        SceneObject* root = engine.createObject("Figure" + std::to_string(f));
        SceneObject* parent = root;
        for (int i = 1; i < 10; ++i)
            parent = engine.createObject("N" + std::to_string(i), parent);
        auto* a = root->addComponent<Animator>();
        a->controller = Asset<AnimatorController>("Fig", controller);
        // Even figures meet the transition's condition, so 25 of the 50 are sent from Idle to Go
        // and 25 stay in Idle.
        a->setBool("Go", f % 2 == 0);
    }
    for (int t = 0; t < 200; ++t) {
        SceneObject* o = engine.createObject("T" + std::to_string(t));
        // The last argument runs from 1.00 for t = 0 to 2.99 for t = 199, so the tweens do not
        // turn round together.
        tween::moveXY(engine, *o, {5, 1}, 1.0f + t * 0.01f)
            .setEase(Ease::SineInOut)
            .setLoops(-1, LoopType::PingPong);
    }
    engine.frame(1.0f / 60);
    for (auto _ : state)
        engine.frame(1.0f / 60);
    state.SetLabel("one frame: 200 tweens + 50 figures x 10 nodes");
}
BENCHMARK(BM_TweensAndFigures)->Unit(benchmark::kMicrosecond);

// Start-up cost of every synthesised clip (one thread per clip, as at start-up).
void BM_SynthesiseGameClips(benchmark::State& state) {
    size_t samples = 0;
    for (auto _ : state) {
        auto clips = game::synthesiseGameClips();
        // Reset on each pass, so the counter reports one synthesis and not the sum of five.
        samples = 0;
        for (const auto& c : clips)
            samples += c->sampleCount();
        benchmark::DoNotOptimize(clips.data());
    }
    state.counters["samples"] = static_cast<double>(samples);
}
BENCHMARK(BM_SynthesiseGameClips)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
