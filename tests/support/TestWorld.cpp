/*
 * Builds the headless engine that tests drive, with its progress and analytics files in a
 * temporary folder that goes away with the world. The constructor reads layers and the scene list
 * from the source tree, then installs the platform and, if asked, the game on top. Scenes come in
 * as JSON text or by name, and tests advance time in frames of a given length.
 */
#include "support/TestWorld.h"

#include "game/Game.h"
#include "platform/app/CommandLine.h"
#include "platform/app/Host.h"
#include "platform/scene/Install.h"
#include "platform/scene/SceneLoader.h"

#include <cstdlib>
#include <stdexcept>

namespace test {

TempDir::TempDir() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "cc-test-XXXXXX").string();
    // mkdtemp replaces the X's in place, so tmpl holds the real path only after this call.
    if (!mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp failed");
    path_ = tmpl;
}

TempDir::~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

std::string sourcePath(const std::string& relative) {
    return std::string(CC_SOURCE_DIR) + "/" + relative;
}

std::string gameCommand() {
    return std::string(CC_GAME_LAUNCHER) + "'" + CC_BINARY_DIR + "/cone-courier'";
}

TestWorld::TestWorld(bool withGame) {
    platform::EngineConfig config;
    config.assetsDir = sourcePath("assets");
    engine_ = std::make_unique<platform::Engine>(config);
    platform::installScenes(*engine_);
    engine_->layers().loadFile(config.assetsDir + "/layers.json");
    platform::SceneManager::of(*engine_).loadList(config.assetsDir + "/scenes/list.json");
    engine_->setPrefs(platform::Prefs::open(dir_.file("progress.db")));
    platform::AppOptions options;
    options.headless = true;
    options.analyticsOut = dir_.file("analytics.jsonl"); // never the player's own folder
    // The same answer on every machine: no network unless a test says otherwise.
    options.ads.reachable = false;
    std::string error;
    host_ = platform::installPlatform(*engine_, options, error);
    if (withGame) addGame(*engine_);
}

TestWorld::~TestWorld() {
    // Left to member order the host would go first; here the engine is destroyed while the host
    // still exists, and the folder and log outlast both.
    engine_.reset();
    host_.reset();
}

std::string TestWorld::loadSceneJson(const std::string& json, const std::string& name) {
    nlohmann::json doc;
    try {
        doc = nlohmann::json::parse(json);
    } catch (const std::exception& e) {
        return e.what();
    }
    // A trial build, thrown away again: it yields the error text before the scene manager is asked
    // to load, so a bad scene is never queued.
    std::vector<std::unique_ptr<platform::SceneObject>> built;
    platform::SceneLoader loader(*engine_);
    if (auto e = loader.buildScene(doc, name, built); !e.empty()) return e;
    built.clear();
    platform::SceneManager::of(*engine_).loadSceneFromJson(doc, name);
    step(1);
    return "";
}

bool TestWorld::loadScene(const std::string& name) {
    if (!engine_->scenes().loadScene(name)) return false;
    const bool ok = engine_->scenes().applyPending();
    engine_->runStarts();
    return ok;
}

void TestWorld::step(int frames, float frameTime) {
    for (int i = 0; i < frames; ++i)
        engine_->frame(frameTime);
}

void TestWorld::stepSeconds(float seconds, float frameTime) {
    // Rounds to the nearest frame: 2 seconds at 1/60 gives 120 even if the quotient falls just
    // short.
    const int n = static_cast<int>(seconds / frameTime + 0.5f);
    step(n, frameTime);
}

} // namespace test
