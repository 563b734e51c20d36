/*
 * Checks and stores the radius of a sphere, reports each accepted change through shapeChanged, and
 * builds the Bullet shape from it on request.
 */
#include "platform/physics/SphereCollider.h"

#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/BulletParts.h"

#include <algorithm>
#include <cmath>

namespace platform {

void SphereCollider::setRadius(float r) {
    if (!std::isfinite(r) || r <= 0) {
        Log::error(object()->path() + ": sphere radius must be finite and positive");
        return;
    }
    radius_ = r;
    shapeChanged();
}

std::unique_ptr<btCollisionShape> SphereCollider::makeShape(Vec3 scale) const {
    // A Bullet sphere cannot be stretched, so the largest axis decides: radius 0.5 at scale (1, 2,
    // 3) gives 1.5.
    return std::make_unique<btSphereShape>(radius_ * std::max({scale.x, scale.y, scale.z}));
}

void SphereCollider::describe(TypeInfo<SphereCollider>& t) {
    describeBase(t);
    t.property<float>(
        "radius", [](const SphereCollider& c) { return c.radius(); },
        [](SphereCollider& c, float v) { c.setRadius(v); });
}

} // namespace platform
