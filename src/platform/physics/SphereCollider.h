/*
 * A collider defined by one radius, kept unscaled; the object's scale enters only when makeShape
 * builds the Bullet sphere, which the caller then owns.
 */
#pragma once

#include "platform/physics/Collider.h"

namespace platform {

class SphereCollider : public Collider {
public:
    float radius() const { return radius_; }
    // Refused unless finite and positive.
    void setRadius(float r);
    std::unique_ptr<btCollisionShape> makeShape(Vec3 scale) const override;
    const char* kindName() const override { return "sphere"; }

    static void describe(TypeInfo<SphereCollider>& t);

private:
    float radius_ = 0.5f;
};

} // namespace platform
