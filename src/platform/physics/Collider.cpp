/*
 * Connects a collider component to the physics world: enabling registers it, disabling takes it
 * out, and a new trigger flag or centre marks its shape for a rebuild. The world sets and clears
 * world_, so while that is null the setters only store their values.
 */
#include "platform/physics/Collider.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/BulletParts.h"
#include "platform/physics/PhysicsWorld.h"

#include <cmath>

namespace platform {

Collider::Collider() = default;

// Removal without notify keeps exit callbacks from running on a collider that is already being
// destroyed.
Collider::~Collider() {
    if (world_) world_->removeCollider(*this, false);
}

void Collider::setTrigger(bool on) {
    if (on == trigger_) return;
    trigger_ = on;
    shapeChanged();
}

void Collider::setMaterial(const PhysicMaterial& m) {
    for (float x : {m.staticFriction, m.dynamicFriction, m.bounciness})
        if (!std::isfinite(x) || x < 0) {
            Log::error(object()->path() + ": physics material values must be finite and >= 0");
            return;
        }
    material_ = m;
    // Too much bounce is capped, not refused: 1.5 is stored as 1.
    material_.bounciness = std::min(material_.bounciness, 1.0f);
    // New contacts pick the material up; our own objects carry it too for Bullet's defaults.
    if (object_) {
        object_->setFriction(m.dynamicFriction);
        object_->setRestitution(material_.bounciness);
    }
}

void Collider::setCenter(Vec3 c) {
    if (!isFinite(c)) {
        Log::error(object()->path() + ": collider centre must be finite");
        return;
    }
    center_ = c;
    shapeChanged();
}

void Collider::shapeChanged() {
    if (world_) world_->colliderChanged(*this);
}

void Collider::onEnable() {
    if (auto* w = engine().module<PhysicsWorld>()) w->addCollider(*this);
}

void Collider::onDisable() {
    if (world_) world_->removeCollider(*this);
}

} // namespace platform
