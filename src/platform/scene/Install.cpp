#include "platform/scene/Install.h"

#include "platform/core/Engine.h"
#include "platform/scene/Prefab.h"
#include "platform/scene/SceneLoader.h"
#include "platform/scene/SceneManager.h"

namespace platform {

SceneManager& installScenes(Engine& engine) {
    SceneManager& scenes = engine.addModule<SceneManager>(engine);
    engine.setScenes(scenes);
    const std::string dir = engine.assetsDir() + "/prefabs";
    engine.resources().registerLoader<Prefab>([dir](const std::string& name, std::string& error) {
        const std::string file = SceneLoader::findFileNoCase(dir, name);
        if (file.empty()) {
            error = "no file " + dir + "/" + name + ".json";
            return std::shared_ptr<Prefab>();
        }
        auto p = std::make_shared<Prefab>();
        p->name = name;
        p->file = file;
        error = SceneLoader::readJsonFile(file, p->root);
        return error.empty() ? p : std::shared_ptr<Prefab>();
    });
    return scenes;
}

} // namespace platform
