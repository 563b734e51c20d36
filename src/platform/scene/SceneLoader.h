#pragma once

#include "platform/scene/Prefab.h"

#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace platform {

class Engine;
class SceneObject;

// Builds objects from scene and prefab JSON. The objects are not live yet: the engine adopts
// them. On any error nothing is returned and the error names file, object path and field.
class SceneLoader {
public:
    explicit SceneLoader(Engine& engine) : engine_(engine) {}

    // Builds every object of a scene document {"objects": [...]}. Returns "" or an error.
    std::string buildScene(const nlohmann::json& doc, const std::string& file,
                           std::vector<std::unique_ptr<SceneObject>>& out);
    // Builds one prefab instance; out.front() is its root.
    std::string buildPrefab(const Prefab& prefab, std::vector<std::unique_ptr<SceneObject>>& out);

    // Reads and parses a JSON file; returns "" or an error naming the file and position.
    static std::string readJsonFile(const std::string& path, nlohmann::json& out);
    // Finds a file in `dir` named `name` + ".json" without regard to case.
    static std::string findFileNoCase(const std::string& dir, const std::string& name);
    // Where prefabs are: assets/prefabs.
    static std::string prefabFolder(const std::string& assetsDir) { return assetsDir + "/prefabs"; }
    // The prefab `name` from the folder `dir` (prefabFolder()), as its resource loader reads
    // it; null, with `error` set, when there is no such file or it is not JSON.
    static std::shared_ptr<Prefab> readPrefab(const std::string& dir, const std::string& name,
                                              std::string& error);

private:
    Engine& engine_;
};

} // namespace platform
