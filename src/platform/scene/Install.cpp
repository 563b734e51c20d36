/*
 * Adds the SceneManager module, hands it to the engine and registers the Prefab loader. The loader
 * holds its own copy of the folder path, since it can run after this function returns.
 */
#include "platform/scene/Install.h"

#include "platform/core/Engine.h"
#include "platform/scene/Prefab.h"
#include "platform/scene/SceneLoader.h"
#include "platform/scene/SceneManager.h"

namespace platform {

SceneManager& installScenes(Engine& engine) {
    SceneManager& scenes = engine.addModule<SceneManager>(engine);
    engine.setScenes(scenes);
    const std::string dir = SceneLoader::prefabFolder(engine.assetsDir());
    engine.resources().registerLoader<Prefab>([dir](const std::string& name, std::string& error) {
        return SceneLoader::readPrefab(dir, name, error);
    });
    return scenes;
}

} // namespace platform
