#pragma once

#include "platform/core/SceneService.h"
#include "platform/scene/Prefab.h"

#include <future>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace platform {

class Engine;
struct Prefab;

// The ordered scene list, the active scene, and switches that take effect after the frame.
// Owned by the engine as a module (see installScenes).
class SceneManager : public SceneService {
public:
    explicit SceneManager(Engine& engine) : engine_(engine) {}
    // The engine's scene manager, for what only the scene library offers (the list's file,
    // scenes from documents, prefetching, prefab instances); installScenes() must have run.
    static SceneManager& of(Engine& engine);

    // Reads assets/scenes/list.json: {"scenes": ["Startup", "Menu", ...]}. "" or an error.
    std::string loadList(const std::string& path);
    // The same from a parsed document; `path` names it in errors.
    std::string loadList(const nlohmann::json& doc, const std::string& path);
    void setList(std::vector<std::string> names) { list_ = std::move(names); }
    const std::vector<std::string>& list() const override { return list_; }
    int indexOf(const std::string& name) const override;
    bool loadScene(const std::string& name) override;
    bool loadScene(int index) override;
    // A switch to a scene given as JSON (tests and tools).
    void loadSceneFromJson(nlohmann::json doc, const std::string& name);
    // Starts reading and parsing a listed scene's file on another thread (start-up does it
    // while the window opens), and the prefabs its text names on a third; a later switch to
    // that scene uses what was read.
    void prefetch(const std::string& name);
    bool hasPendingSwitch() const override { return pending_.has_value(); }

    const std::string& activeSceneName() const override { return active_; }

    // Carries out a requested switch now (engine frame step 2). False when the new scene could
    // not be built; the old scene then stays.
    bool applyPending() override;

    SceneObject* instantiate(const std::string& prefab, Vec3 position, Quat rotation,
                             SceneObject* parent) override;
    SceneObject* instantiate(const Prefab& prefab, Vec3 position, Quat rotation,
                             SceneObject* parent);

private:
    struct Pending {
        std::string name;
        std::optional<nlohmann::json> doc;
    };
    Engine& engine_;
    std::vector<std::string> list_;
    std::string active_;
    std::optional<Pending> pending_;
    struct Read {
        std::string error;
        nlohmann::json doc;
        std::vector<std::shared_ptr<Prefab>> prefabs; // those found and parsed
    };
    std::string prefetchedName_;
    std::future<Read> prefetched_;
    std::string sceneFile(const std::string& name) const;
};

} // namespace platform
