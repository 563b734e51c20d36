#pragma once

#include "platform/physics/Collider.h"

#include <vector>

namespace platform {

// A static triangle mesh in the object's own space. Triangles with an index out of range, a
// non-finite corner or no area are skipped (and counted in one logged line).
class MeshCollider : public Collider {
public:
    const std::vector<Vec3>& vertices() const { return vertices_; }
    const std::vector<int>& triangles() const { return triangles_; }
    // Three indices per triangle. Returns how many triangles were kept.
    int setTriangles(std::vector<Vec3> vertices, std::vector<int> triangles);
    int validTriangleCount() const { return valid_; }
    std::unique_ptr<btCollisionShape> makeShape(Vec3 scale) const override;
    const char* kindName() const override { return "mesh"; }

    static void describe(TypeInfo<MeshCollider>& t);

private:
    int countValid(bool log) const;
    std::vector<Vec3> vertices_;
    std::vector<int> triangles_;
    mutable int valid_ = 0;
};

} // namespace platform
