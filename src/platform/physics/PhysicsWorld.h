#pragma once

#include "platform/core/ComponentList.h"
#include "platform/core/Math.h"
#include "platform/core/Module.h"
#include "platform/physics/RaycastHit.h"

#include <cstdint>
#include <memory>
#include <vector>

class btDiscreteDynamicsWorld;
class btCollisionObject;
class btCollisionShape;

namespace platform {

class Collider;
class Rigidbody;
class WheelContact;
class ContactTracker;
class WorldRays;
struct BulletParts;

// The physics scene: one Bullet world stepped exactly once per fixed step, the wheel contacts
// applied just before it, and trigger and contact events delivered right after it.
class PhysicsWorld : public Module {
public:
    static constexpr uint32_t kDefaultMask = 0xffffffffu; // stands for the layers' default mask

    explicit PhysicsWorld(Engine& engine);
    ~PhysicsWorld() override;

    Vec3 gravity() const { return gravity_; }
    void setGravity(Vec3 g);

    // The nearest hit along a ray against colliders whose object's layer is in `mask`
    // (kDefaultMask: every layer not excluded from ray casts). Triggers are hit too unless
    // `hitTriggers` is false. False when nothing is hit or the input is not finite.
    bool raycast(Vec3 origin, Vec3 direction, float maxDistance, RaycastHit& hit,
                 uint32_t mask = kDefaultMask, bool hitTriggers = true);

    // Also prints colliders, triggers and wheel rays to the log (--physics-debug).
    void setDebugPrint(bool on) { debugPrint_ = on; }

    void fixedStep(Engine& engine, float dt) override;
    // Sets each moving body's draw correction between its last two steps (not in a run that
    // draws nothing).
    void animate(Engine& engine, float dt) override;
    void sceneLoaded(Engine& engine) override;

    // Used by the physics components.
    void addCollider(Collider& c);
    // `notify`: end the collider's trigger overlaps with leave events now.
    void removeCollider(Collider& c, bool notify = true);
    void colliderChanged(Collider& c);
    void addBody(Rigidbody& b);
    void removeBody(Rigidbody& b);
    void bodySettingsChanged(Rigidbody& b);
    void addWheel(WheelContact& w);
    void removeWheel(WheelContact& w);
    // A ray cast that can skip one body's own colliders.
    bool castRay(Vec3 origin, Vec3 direction, float maxDistance, RaycastHit& hit, uint32_t mask,
                 bool hitTriggers, const Rigidbody* ignore);
    // Every layer that `layer` collides with.
    uint32_t collisionMask(int layer) const;

    Engine& engine() const { return *engine_; }
    btDiscreteDynamicsWorld& bulletWorld();
    uint64_t stepCount() const { return steps_; }
    // Brings Bullet up to date with the scene (done before every step and ray cast).
    void sync();

private:
    void rebuildBody(Rigidbody& b);
    void attachStatic(Collider& c);
    void detachCollider(Collider& c);
    Rigidbody* ownerBody(Collider& c) const;
    void pullPoses();
    void pushPoses();
    void stepWheels(float dt);
    Rigidbody* wheelBody(WheelContact& w) const;
    void printDebug() const;
    void printWheels() const;
    void retire(std::unique_ptr<btCollisionShape> shape);

    Engine* engine_;
    std::unique_ptr<BulletParts> bt_;
    std::unique_ptr<ContactTracker> contacts_;
    std::unique_ptr<WorldRays> rays_;
    ComponentList<Collider> colliders_;
    std::vector<Rigidbody*> bodies_;
    std::vector<WheelContact*> wheels_;
    std::vector<WheelContact*> scratch_;
    // Shapes a body's compound may still point at until the body is rebuilt.
    std::vector<std::unique_ptr<btCollisionShape>> retired_;
    Vec3 gravity_{0, -9.81f, 0};
    bool structureDirty_ = false;
    uint64_t bodiesEpoch_ = 1; // grows whenever a body joins or leaves
    bool debugPrint_ = false;
    uint64_t steps_ = 0;
};

} // namespace platform
