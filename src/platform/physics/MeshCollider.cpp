/*
 * Keeps a triangle list as given and builds a Bullet mesh from the usable part of it. usable() is
 * the single test behind both countValid() and makeShape(), so the reported count matches what is
 * built. Bad triangles are logged when the shape is built, not when the data is set.
 */
#include "platform/physics/MeshCollider.h"

#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/BulletParts.h"

namespace platform {

namespace {

// Bullet's mesh shape only points at its triangles; this one owns them.
struct OwnedMeshShape : btBvhTriangleMeshShape {
    // The base class is initialised first, so it reads the raw pointer before the move hands the
    // mesh to the member.
    explicit OwnedMeshShape(std::unique_ptr<btTriangleMesh> m)
        : btBvhTriangleMeshShape(m.get(), true), mesh(std::move(m)) {}
    std::unique_ptr<btTriangleMesh> mesh;
};

bool usable(const std::vector<Vec3>& v, const std::vector<int>& t, size_t i) {
    const int n = static_cast<int>(v.size());
    // The index tests come first, so no vertex is read through an index out of range.
    for (size_t k = 0; k < 3; ++k)
        if (t[i + k] < 0 || t[i + k] >= n || !isFinite(v[static_cast<size_t>(t[i + k])]))
            return false;
    const Vec3 a = v[static_cast<size_t>(t[i])], b = v[static_cast<size_t>(t[i + 1])],
               c = v[static_cast<size_t>(t[i + 2])];
    // The cross product's length is twice the area. Corners at x = 0, 1 and 2 on one line give 0
    // and are refused.
    return glm::length(glm::cross(b - a, c - a)) > 1e-10f;
}

} // namespace

int MeshCollider::setTriangles(std::vector<Vec3> vertices, std::vector<int> triangles) {
    vertices_ = std::move(vertices);
    triangles_ = std::move(triangles);
    shapeChanged();
    return countValid(false);
}

int MeshCollider::countValid(bool log) const {
    valid_ = 0;
    // The bound stops before a partial triangle: seven indices are read as two triangles and the
    // last index is left over.
    for (size_t i = 0; i + 2 < triangles_.size(); i += 3)
        if (usable(vertices_, triangles_, i)) ++valid_;
    const int total = static_cast<int>(triangles_.size() / 3);
    if (log && (valid_ < total || triangles_.size() % 3 != 0))
        Log::error(object()->path() + ": mesh collider skipped " + std::to_string(total - valid_) +
                   " bad triangle(s)" +
                   (triangles_.size() % 3 ? " and a trailing partial triangle" : ""));
    return valid_;
}

std::unique_ptr<btCollisionShape> MeshCollider::makeShape(Vec3 scale) const {
    countValid(true);
    // On null the world keeps the collider registered but gives it no place in Bullet.
    if (valid_ == 0) {
        Log::error(object()->path() + ": mesh collider has no usable triangle");
        return nullptr;
    }
    auto mesh = std::make_unique<btTriangleMesh>();
    for (size_t i = 0; i + 2 < triangles_.size(); i += 3) {
        if (!usable(vertices_, triangles_, i)) continue;
        auto at = [&](size_t k) {
            // The scale is baked into the vertices, so a new scale needs a new shape.
            return toBt(vertices_[static_cast<size_t>(triangles_[i + k])] * scale);
        };
        mesh->addTriangle(at(0), at(1), at(2), false);
    }
    return std::make_unique<OwnedMeshShape>(std::move(mesh));
}

void MeshCollider::describe(TypeInfo<MeshCollider>& t) {
    describeBase(t);
    // The two lists are set one at a time, each call keeping the other list. In between, indices
    // may not fit the vertices; setTriangles() counts without logging, so that state reports
    // nothing.
    t.property<std::vector<Vec3>>(
         "vertices", [](const MeshCollider& c) { return c.vertices(); },
         [](MeshCollider& c, std::vector<Vec3> v) { c.setTriangles(std::move(v), c.triangles()); })
        .property<std::vector<int>>(
            "triangles", [](const MeshCollider& c) { return c.triangles(); },
            [](MeshCollider& c, std::vector<int> v) {
                c.setTriangles(c.vertices(), std::move(v));
            });
}

} // namespace platform
