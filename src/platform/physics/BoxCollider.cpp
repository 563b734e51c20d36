/*
 * Keeps a box collider's size and builds the Bullet box from it. Code and the described "size"
 * property both go through setSize, so neither skips its check.
 */
#include "platform/physics/BoxCollider.h"

#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/BulletParts.h"

namespace platform {

void BoxCollider::setSize(Vec3 s) {
    if (!isFinite(s) || s.x <= 0 || s.y <= 0 || s.z <= 0) {
        Log::error(object()->path() + ": box size must be finite and positive");
        return;
    }
    size_ = s;
    shapeChanged();
}

std::unique_ptr<btCollisionShape> BoxCollider::makeShape(Vec3 scale) const {
    // btBoxShape takes half extents: a side of 2 at scale 3 gives 3.
    return std::make_unique<btBoxShape>(toBt(size_ * scale * 0.5f));
}

void BoxCollider::describe(TypeInfo<BoxCollider>& t) {
    describeBase(t);
    t.property<Vec3>(
        "size", [](const BoxCollider& c) { return c.size(); },
        [](BoxCollider& c, Vec3 v) { c.setSize(v); });
}

} // namespace platform
