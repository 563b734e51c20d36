#pragma once

#include "platform/core/Component.h"
#include "platform/core/TypeInfo.h"
#include "platform/physics/PhysicMaterial.h"

#include <memory>

class btCollisionShape;
class btCollisionObject;

namespace platform {

class PhysicsWorld;
class Rigidbody;

// A shape in the physics world. On an object under a Rigidbody it is part of that body;
// otherwise it is static. A trigger reports overlaps instead of pushing back.
class Collider : public Component {
public:
    Collider();
    ~Collider() override;

    bool isTrigger() const { return trigger_; }
    void setTrigger(bool on);
    const PhysicMaterial& material() const { return material_; }
    // Refused (logged) unless all values are finite and not negative.
    void setMaterial(const PhysicMaterial& m);
    // Offset of the shape in the object's own space.
    Vec3 center() const { return center_; }
    void setCenter(Vec3 c);
    // The body this collider belongs to (null for a static collider or while not in the world).
    Rigidbody* attachedRigidbody() const { return body_; }
    bool inWorld() const { return world_ != nullptr; }

    void onEnable() override;
    void onDisable() override;

    // Builds the Bullet shape for the given world-space scale; null when there is nothing to
    // build (for example a mesh with no valid triangle).
    virtual std::unique_ptr<btCollisionShape> makeShape(Vec3 scale) const = 0;
    virtual const char* kindName() const = 0;

    template <class T> static void describeBase(TypeInfo<T>& t) {
        t.template property<bool>(
             "isTrigger", [](const T& c) { return c.isTrigger(); },
             [](T& c, bool v) { c.setTrigger(v); })
            .template property<Vec3>(
                "center", [](const T& c) { return c.center(); },
                [](T& c, Vec3 v) { c.setCenter(v); })
            .template property<PhysicMaterial>(
                "material", [](const T& c) { return c.material(); },
                [](T& c, PhysicMaterial m) { c.setMaterial(m); });
    }

protected:
    // The shape's size changed: the world rebuilds it before the next step.
    void shapeChanged();

private:
    friend class PhysicsWorld;
    friend class ContactTracker;
    bool trigger_ = false;
    PhysicMaterial material_;
    Vec3 center_{0};
    PhysicsWorld* world_ = nullptr;
    // Filled by the world.
    Rigidbody* body_ = nullptr;
    int childIndex_ = -1; // index in the body's compound shape
    std::unique_ptr<btCollisionShape> shape_;
    std::unique_ptr<btCollisionObject> object_; // static colliders and triggers on bodies
    uint64_t poseStamp_ = ~0ull;
    bool shapeDirty_ = true;
    Vec3 builtScale_{1};
    Vec3 offsetPos_{0}; // a body trigger's place in the body's frame
    Quat offsetRot_{1, 0, 0, 0};
};

} // namespace platform
