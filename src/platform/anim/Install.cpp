/*
 * Hooks animation into an engine: its module, its two component types, and a loader each for clips
 * and controllers. Both loaders take the same path, from a name to a file, to parsed JSON, to the
 * type's own fromJson, and return null with an error text when a step fails.
 */
#include "platform/anim/Install.h"
#include "platform/anim/AnimModule.h"
#include "platform/anim/Animation.h"
#include "platform/anim/AnimationClip.h"
#include "platform/anim/Animator.h"
#include "platform/anim/AnimatorController.h"
#include "platform/core/Engine.h"
#include "platform/core/TypeInfo.h"
#include "platform/scene/SceneLoader.h"

namespace platform {

namespace {

// Reads assets/anim/<kind>/<name>.json into `doc` and names it in `file`, or explains why not.
bool readAnimFile(Engine& engine, const std::string& kind, const std::string& name,
                  nlohmann::json& doc, std::string& file, std::string& error) {
    const std::string dir = engine.assetsDir() + "/anim/" + kind;
    file = SceneLoader::findFileNoCase(dir, name);
    if (file.empty()) {
        error = "no file " + dir + "/" + name + ".json";
        return false;
    }
    // The reader's answer is an error text, so empty means the document was read.
    error = SceneLoader::readJsonFile(file, doc);
    return error.empty();
}

} // namespace

void installAnimation(Engine& engine) {
    engine.addModule<AnimModule>();
    engine.types().add<Animation>("Animation");
    engine.types().add<Animator>("Animator");
    // The loaders keep this pointer and run after this function has returned, so the engine must
    // still exist whenever one is called.
    Engine* e = &engine;
    engine.resources().registerLoader<AnimationClip>(
        [e](const std::string& name, std::string& error) -> std::shared_ptr<AnimationClip> {
            nlohmann::json doc;
            std::string file;
            if (!readAnimFile(*e, "clips", name, doc, file, error)) return nullptr;
            auto clip = AnimationClip::fromJson(name, doc, error);
            // fromJson knows only the name, so the path is added here.
            if (!clip) error = file + ": " + error;
            return clip;
        });
    engine.resources().registerLoader<AnimatorController>(
        [e](const std::string& name, std::string& error) -> std::shared_ptr<AnimatorController> {
            nlohmann::json doc;
            std::string file;
            if (!readAnimFile(*e, "controllers", name, doc, file, error)) return nullptr;
            // Loading a controller loads its clips through the same resources, so loads nest. A
            // broken clip's message grows at each level: controller file, state, clip name, clip
            // file, reason.
            auto c = AnimatorController::fromJson(name, doc, e->resources(), error);
            if (!c) error = file + ": " + error;
            return c;
        });
}

} // namespace platform
