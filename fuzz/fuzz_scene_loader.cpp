// Feeds arbitrary bytes to the scene loader: it must refuse bad data without crashing or leaking.
#include "game/Game.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/prefs/Prefs.h"
#include "platform/scene/Install.h"
#include "platform/scene/SceneLoader.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace {

platform::Engine& engine() {
    static platform::Engine* e = [] {
        platform::Log::setStderr(false);
        auto* eng = new platform::Engine(platform::EngineConfig{"/nonexistent-assets"});
        platform::installScenes(*eng);
        eng->setPrefs(platform::Prefs::open(""));
        addGame(*eng);
        return eng;
    }();
    return *e;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
    if (doc.is_discarded()) return 0;
    std::vector<std::unique_ptr<platform::SceneObject>> built;
    platform::SceneLoader loader(engine());
    loader.buildScene(doc, "fuzz", built);
    if (!built.empty()) engine().adopt(std::move(built));
    for (platform::SceneObject* root : engine().rootObjects())
        engine().destroyNow(root);
    return 0;
}
