// Feeds arbitrary bytes to the scene loader and runs a frame of what it built: bad data must
// be refused without crashing or leaking.
#include "FuzzSupport.h"
#include "platform/core/SceneObject.h"
#include "platform/scene/SceneLoader.h"
#include "platform/scene/SceneManager.h"

#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    platform::Engine& engine = fuzz::engine();
    nlohmann::json doc;
    if (!fuzz::parse(data, size, doc)) return 0;
    // As a scene switch does: settings and all.
    platform::SceneManager::of(engine).loadSceneFromJson(doc, "Fuzz");
    if (engine.scenes().applyPending()) engine.frame(1.0f / 60.0f);
    for (platform::SceneObject* root : engine.rootObjects())
        engine.destroyNow(root);
    engine.setFixedDeltaTime(0.02f);
    return 0;
}
