// CPU cost of preparing and submitting one frame: the showcase grown to 300 objects plus a
// 40-element HUD, drawn through the null back end (so the GPU is left out).
#include "game/Game.h"
#include "platform/app/CommandLine.h"
#include "platform/app/Host.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/prefs/Prefs.h"
#include "platform/render/RenderModule.h"
#include "platform/scene/Install.h"
#include "platform/scene/SceneManager.h"
#include "platform/ui/UiModule.h"

#include <benchmark/benchmark.h>
#include <fstream>
#include <nlohmann/json.hpp>

namespace {

// Builds the grown showcase scene and runs one frame, so both benchmarks start from a live scene.
// The engine is declared after the host and is therefore destroyed first, while the host still
// exists.
struct BenchWorld {
    std::unique_ptr<platform::Host> host;
    std::unique_ptr<platform::Engine> engine;

    BenchWorld() {
        platform::Log::setStderr(false);
        platform::EngineConfig config;
        // Relative, as are the other paths here: the benchmark has to run from the folder that
        // contains assets.
        config.assetsDir = "assets";
        engine = std::make_unique<platform::Engine>(config);
        platform::installScenes(*engine);
        engine->setPrefs(platform::Prefs::open(""));
        engine->layers().loadFile("assets/layers.json");
        platform::AppOptions options;
        options.headless = true;
        std::string error;
        host = installGame(*engine, options, error);
        // Batching is what these measure: keep the UI's batches although nothing is drawn.
        auto* render = engine->module<platform::RenderModule>();
        // The cast is unchecked and relies on the headless option set above having chosen the null
        // back end.
        static_cast<platform::NullBackend&>(render->backend()).keepFrames = true;
        std::ifstream in("assets/scenes/Showcase.json");
        // The last argument turns exceptions off, so a missing or malformed file gives a discarded
        // value, and the constructor ends before any scene is loaded.
        nlohmann::json doc = nlohmann::json::parse(in, nullptr, false);
        if (doc.is_discarded()) return;
        auto& objects = doc["objects"];
        const char* shapes[] = {"box", "sphere", "cone", "cylinder", "roundedBox", "capsule"};
        // Tops the list of roots up to 300; a scene with 80 roots gets 220 fillers and one with
        // 300 or more gets none. Fillers stand 20 to a row, 3 apart: number 125 is a capsule at
        // (-15, 0.5, 18). Six shapes and five shades repeat together after 30 objects.
        for (int i = static_cast<int>(objects.size()); i < 300; ++i)
            objects.push_back(
                {{"name", "Filler" + std::to_string(i)},
                 {"position", {(i % 20) * 3 - 30, 0.5, (i / 20) * 3}},
                 {"components",
                  {{{"type", "MeshRenderer"},
                    {"shape", shapes[i % 6]},
                    {"materials", {{{"color", {0.2 + (i % 5) * 0.15, 0.6, 0.4}}}}}}}}});
        nlohmann::json hud = {{"name", "BenchHUD"},
                              {"components", {{{"type", "Canvas"}}, {{"type", "ScreenRect"}}}},
                              {"children", nlohmann::json::array()}};
        // Eight columns and five rows: element 13 is at (780, 160). Steps of 140 and 60 keep
        // elements of 120 x 40 from overlapping. Text and images alternate, 20 of each, so
        // neighbours in the list differ in kind and batching has something to sort out.
        for (int i = 0; i < 40; ++i) {
            nlohmann::json rt = {{"type", "ScreenRect"},
                                 {"anchorMin", {0, 0}},
                                 {"anchorMax", {0, 0}},
                                 {"sizeDelta", {120, 40}}};
            nlohmann::json look =
                i % 2 ? nlohmann::json{{"type", "Text"}, {"text", "Item " + std::to_string(i)}}
                      : nlohmann::json{
                            {"type", "Image"}, {"sprite", "RoundedRect"}, {"imageType", "Sliced"}};
            hud["children"].push_back({{"name", "E" + std::to_string(i)},
                                       {"position", {80 + (i % 8) * 140, 100 + (i / 8) * 60, 0}},
                                       {"components", {rt, look}}});
        }
        // The HUD comes on top of the 300 roots, and children count as objects too, so the
        // "objects" counter is higher than 300.
        objects.push_back(hud);
        platform::SceneManager::of(*engine).loadSceneFromJson(doc, "Bench");
        engine->scenes().applyPending();
        // Keeps first-frame work out of the timings.
        engine->frame(1.0f / 60.0f);
    }
};

void BM_ShowcaseFrame300Objects(benchmark::State& state) {
    BenchWorld w;
    for (auto _ : state)
        w.engine->frame(1.0f / 60.0f);
    auto* ui = w.engine->module<platform::UiModule>();
    auto* render = w.engine->module<platform::RenderModule>();
    // The counters are read after the loop and describe the last frame alone, not a sum over
    // iterations.
    state.counters["objects"] = static_cast<double>(w.engine->objects().size());
    state.counters["meshDraws"] = static_cast<double>(render->lastFrame().opaque.size());
    state.counters["hudDrawCalls"] = static_cast<double>(ui->lastBatches().size());
}
BENCHMARK(BM_ShowcaseFrame300Objects)->Unit(benchmark::kMillisecond);

// Only the retained UI: layout and batching of every canvas.
void BM_HudBatching(benchmark::State& state) {
    BenchWorld w;
    auto* ui = w.engine->module<platform::UiModule>();
    // Calls the UI module directly on the scene the constructor left, without running a frame in
    // between, so the rest of the engine stays out of the timing.
    for (auto _ : state)
        ui->draw(*w.engine);
    state.counters["hudDrawCalls"] = static_cast<double>(ui->lastBatches().size());
}
BENCHMARK(BM_HudBatching)->Unit(benchmark::kMicrosecond);

} // namespace
