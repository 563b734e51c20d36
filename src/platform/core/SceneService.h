#pragma once

#include "platform/core/Math.h"
#include "platform/core/Module.h"

#include <string>

namespace platform {

class SceneObject;
struct Prefab;

// What the engine core asks of the scene library (platform/scene), which sits above it: carry
// out a requested switch at frame step 2, and build prefab instances. installScenes() provides
// the one implementation; the core never reads a scene file itself.
class SceneService : public Module {
public:
    virtual bool hasPendingSwitch() const = 0;
    // False when the new scene could not be built; the old scene then stays.
    virtual bool applyPending() = 0;
    // Null (with an error logged) when the prefab is unknown or broken.
    virtual SceneObject* instantiate(const std::string& prefab, Vec3 position, Quat rotation,
                                     SceneObject* parent) = 0;
    virtual SceneObject* instantiate(const Prefab& prefab, Vec3 position, Quat rotation,
                                     SceneObject* parent) = 0;
};

} // namespace platform
