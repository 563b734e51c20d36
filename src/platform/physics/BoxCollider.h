#pragma once

#include "platform/physics/Collider.h"

namespace platform {

class BoxCollider : public Collider {
public:
    Vec3 size() const { return size_; }
    // Refused unless every side is finite and positive.
    void setSize(Vec3 s);
    std::unique_ptr<btCollisionShape> makeShape(Vec3 scale) const override;
    const char* kindName() const override { return "box"; }

    static void describe(TypeInfo<BoxCollider>& t);

private:
    Vec3 size_{1, 1, 1};
};

} // namespace platform
