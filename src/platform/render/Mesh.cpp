#include "platform/render/Mesh.h"

#include <algorithm>
#include <atomic>

namespace platform {

namespace {
std::atomic<uint32_t> nextMeshId{1};
}

uint32_t packColor(const Color& c) {
    auto b = [](float v) { return static_cast<uint32_t>(std::clamp(v, 0.0f, 1.0f) * 255 + 0.5f); };
    return b(c.r) | b(c.g) << 8 | b(c.b) << 16 | b(c.a) << 24;
}

Mesh::Mesh() : id_(nextMeshId++) {}

uint32_t Mesh::submeshEnd(int i) const {
    return i + 1 < submeshCount() ? submeshStart[i + 1] : static_cast<uint32_t>(vertices.size());
}

void Mesh::beginSubmesh() {
    const auto n = static_cast<uint32_t>(vertices.size());
    if (submeshStart.back() == n) return;
    submeshStart.push_back(n);
}

void Mesh::triangle(Vec3 a, Vec3 b, Vec3 c, uint32_t color, Vec2 ta, Vec2 tb, Vec2 tc) {
    // Left-handed: a clockwise turn seen from outside gives an outward normal with cross(b-a,c-a)
    // pointing away from the viewer... computed as the usual cross product of the edges.
    Vec3 n = glm::cross(b - a, c - a);
    const float len = glm::length(n);
    n = len > 1e-12f ? n / len : Vec3(0, 1, 0);
    vertices.push_back({a, n, ta, color});
    vertices.push_back({b, n, tb, color});
    vertices.push_back({c, n, tc, color});
}

void Mesh::quad(Vec3 a, Vec3 b, Vec3 c, Vec3 d, uint32_t color) {
    triangle(a, b, c, color, {0, 1}, {0, 0}, {1, 0});
    triangle(a, c, d, color, {0, 1}, {1, 0}, {1, 1});
}

void Mesh::paint(uint32_t color) {
    for (auto& v : vertices)
        v.color = color;
}

Vec3 Mesh::boundsMin() const {
    Vec3 m(0);
    if (!vertices.empty()) m = vertices[0].position;
    for (auto& v : vertices)
        m = glm::min(m, v.position);
    return m;
}

Vec3 Mesh::boundsMax() const {
    Vec3 m(0);
    if (!vertices.empty()) m = vertices[0].position;
    for (auto& v : vertices)
        m = glm::max(m, v.position);
    return m;
}

const Mesh::Sphere& Mesh::boundingSphere() const {
    if (!sphereKnown_) {
        const Vec3 lo = boundsMin(), hi = boundsMax();
        sphere_.centre = (lo + hi) * 0.5f;
        sphere_.radius = glm::length(hi - lo) * 0.5f;
        sphereKnown_ = true;
    }
    return sphere_;
}

} // namespace platform
