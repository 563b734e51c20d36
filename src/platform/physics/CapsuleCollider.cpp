/*
 * Checks and stores a capsule's dimensions and turns them into a Bullet shape. A setter that
 * refuses its input logs an error and leaves the old value in place; otherwise it stores the value
 * and calls shapeChanged(), so the world builds the new shape through makeShape() later, not
 * inside the setter.
 */
#include "platform/physics/CapsuleCollider.h"

#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/BulletParts.h"

#include <algorithm>
#include <cmath>

namespace platform {

void CapsuleCollider::setRadius(float r) {
    if (!std::isfinite(r) || r <= 0) {
        Log::error(object()->path() + ": capsule radius must be finite and positive");
        return;
    }
    radius_ = r;
    shapeChanged();
}

void CapsuleCollider::setHeight(float h) {
    if (!std::isfinite(h) || h < 0) {
        Log::error(object()->path() + ": capsule height must be finite and >= 0");
        return;
    }
    height_ = h;
    shapeChanged();
}

void CapsuleCollider::setDirection(int axis) {
    if (axis < 0 || axis > 2) {
        Log::error(object()->path() + ": capsule direction must be 0 (x), 1 (y) or 2 (z)");
        return;
    }
    direction_ = axis;
    shapeChanged();
}

// Bullet takes the length between the cap centres, so both cap radii come off the height. The
// defaults at scale 1 give r = 0.5 and straight = 1. At scale (2, 1, 1) r is 1 and straight is 0,
// which leaves a ball.
std::unique_ptr<btCollisionShape> CapsuleCollider::makeShape(Vec3 scale) const {
    const int a = direction_;
    // The two axes across the capsule, wrapped by the modulo. Its cross-section must stay round,
    // so the larger scale is used for both.
    const float across = std::max(scale[(a + 1) % 3], scale[(a + 2) % 3]);
    const float r = radius_ * across;
    const float straight = std::max(height_ * scale[a] - 2 * r, 0.0f);
    if (a == 0) return std::make_unique<btCapsuleShapeX>(r, straight);
    if (a == 2) return std::make_unique<btCapsuleShapeZ>(r, straight);
    return std::make_unique<btCapsuleShape>(r, straight);
}

void CapsuleCollider::describe(TypeInfo<CapsuleCollider>& t) {
    describeBase(t);
    t.property<float>(
         "radius", [](const CapsuleCollider& c) { return c.radius(); },
         [](CapsuleCollider& c, float v) { c.setRadius(v); })
        .property<float>(
            "height", [](const CapsuleCollider& c) { return c.height(); },
            [](CapsuleCollider& c, float v) { c.setHeight(v); })
        .property<int>(
            "direction", [](const CapsuleCollider& c) { return c.direction(); },
            [](CapsuleCollider& c, int v) { c.setDirection(v); });
}

} // namespace platform
