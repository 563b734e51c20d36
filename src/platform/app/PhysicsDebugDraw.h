#pragma once

#include "platform/core/Module.h"
#include "platform/core/Ref.h"

#include <vector>

namespace platform {

class MeshRenderer;
class WheelContact;

// --physics-debug: see-through shapes over every collider (green solid, blue trigger) and each
// wheel contact's ray (yellow in the air, green on the ground), drawn with the scene.
class PhysicsDebugDraw : public Module {
public:
    void sceneLoaded(Engine& engine) override { dressAll(engine); }
    void objectActivated(SceneObject& object) override;
    void animate(Engine& engine, float dt) override;

private:
    void dressAll(Engine& engine);
    void dress(SceneObject& object);
    struct WheelRay {
        Ref<WheelContact> wheel;
        Ref<MeshRenderer> ray;
    };
    std::vector<WheelRay> rays_;
    bool dressing_ = false;
};

} // namespace platform
