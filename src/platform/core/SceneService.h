#pragma once

#include "platform/core/Math.h"
#include "platform/core/Module.h"

#include <string>
#include <vector>

namespace platform {

class SceneObject;

// The scene list and switching as the core and the game reach them (Engine::scenes()); the
// scene library (platform/scene), which sits above the core, implements it: installScenes()
// provides the one implementation, and the core never reads a scene file itself. Loading from a
// document, the list's file and prefetching are the scene library's own (SceneManager::of).
class SceneService : public Module {
public:
    virtual const std::vector<std::string>& list() const = 0;
    // Position in the list, names compared without regard to case; -1 when absent.
    virtual int indexOf(const std::string& name) const = 0;
    // Requests a switch at the start of the next frame. An unknown name or position logs an
    // error, returns false, and the current scene stays.
    virtual bool loadScene(const std::string& name) = 0;
    virtual bool loadScene(int index) = 0;
    virtual const std::string& activeSceneName() const = 0;
    int activeSceneIndex() const { return indexOf(activeSceneName()); }

    virtual bool hasPendingSwitch() const = 0;
    // False when the new scene could not be built; the old scene then stays.
    virtual bool applyPending() = 0;
    // Null (with an error logged) when the prefab is unknown or broken.
    virtual SceneObject* instantiate(const std::string& prefab, Vec3 position, Quat rotation,
                                     SceneObject* parent) = 0;
};

} // namespace platform
