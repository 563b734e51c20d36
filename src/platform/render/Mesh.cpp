/*
 * Builds flat-shaded triangle lists and answers questions about them: bounds, a culling sphere,
 * facing and whether a surface is closed. Triangles are appended as three vertices of their own,
 * and sub-meshes are just start positions in that list. Once releaseVertices has run, the count,
 * bounds and closedness come from a saved record, so whatever must be known later has to be
 * measured before. The sphere is cached separately until editedAfterDrawing clears it.
 */
#include "platform/render/Mesh.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <unordered_map>

namespace platform {

namespace {
// Atomic, so meshes made on different threads still get different ids.
std::atomic<uint32_t> nextMeshId{1};
}

uint32_t packColor(const Color& c) {
    // Adding a half rounds to nearest: 0.5 becomes 128. Values outside 0 to 1 are clamped first,
    // so no channel spills into its neighbour. Opaque red packs to 0xff0000ff.
    auto b = [](float v) { return static_cast<uint32_t>(std::clamp(v, 0.0f, 1.0f) * 255 + 0.5f); };
    return b(c.r) | b(c.g) << 8 | b(c.b) << 16 | b(c.a) << 24;
}

Mesh::Mesh() : id_(nextMeshId++) {}

uint32_t Mesh::submeshEnd(int i) const {
    return i + 1 < submeshCount() ? submeshStart[i + 1] : vertexCount();
}

uint32_t Mesh::vertexCount() const {
    return released_ ? released_->count : static_cast<uint32_t>(vertices.size());
}

void Mesh::releaseVertices() const {
    if (released_) return;
    // Everything is measured while released_ is still empty, because from then on these same
    // methods answer from the record.
    Released r{vertexCount(), boundsMin(), boundsMax(), {}};
    for (int s = 0; s < submeshCount(); ++s)
        r.closedSubmesh.push_back(closedSurface(submeshStart[s], submeshEnd(s) - submeshStart[s]));
    boundingSphere();
    released_ = std::move(r);
    // Let go, not changed: what they describe is kept above.
    std::vector<MeshVertex>().swap(const_cast<Mesh*>(this)->vertices);
}

void Mesh::beginSubmesh() {
    const auto n = static_cast<uint32_t>(vertices.size());
    // An empty sub-mesh is reused, so calling this twice, or on a new mesh, adds nothing.
    if (submeshStart.back() == n) return;
    submeshStart.push_back(n);
}

void Mesh::triangle(Vec3 a, Vec3 b, Vec3 c, uint32_t color, Vec2 ta, Vec2 tb, Vec2 tc) {
    // Left-handed: a clockwise turn seen from outside gives an outward normal with cross(b-a,c-a)
    // pointing away from the viewer... computed as the usual cross product of the edges.
    Vec3 n = glm::cross(b - a, c - a);
    const float len = glm::length(n);
    // A triangle without area has no direction; it gets an upward normal instead of a division by
    // zero.
    n = len > 1e-12f ? n / len : Vec3(0, 1, 0);
    vertices.push_back({a, n, ta, color});
    vertices.push_back({b, n, tb, color});
    vertices.push_back({c, n, tc, color});
}

// The corners go round the edge in order. Both halves share the diagonal a to c and turn the same
// way, so a flat quad has one normal.
void Mesh::quad(Vec3 a, Vec3 b, Vec3 c, Vec3 d, uint32_t color) {
    triangle(a, b, c, color, {0, 1}, {0, 0}, {1, 0});
    triangle(a, c, d, color, {0, 1}, {1, 0}, {1, 1});
}

void Mesh::paint(uint32_t color) {
    for (auto& v : vertices)
        v.color = color;
}

Vec3 Mesh::boundsMin() const {
    if (released_) return released_->lo;
    Vec3 m(0);
    // Starting from a real vertex keeps the origin out of the bounds of a mesh that lies away from
    // it. An empty mesh gives zero.
    if (!vertices.empty()) m = vertices[0].position;
    for (auto& v : vertices)
        m = glm::min(m, v.position);
    return m;
}

Vec3 Mesh::boundsMax() const {
    if (released_) return released_->hi;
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
        // Half the box's diagonal: a 2 m cube gets about 1.73. This holds every vertex but is not
        // the tightest sphere.
        sphere_.radius = glm::length(hi - lo) * 0.5f;
        sphereKnown_ = true;
    }
    return sphere_;
}

namespace {

// Whether a→b→c turns clockwise about the normal its corners carry.
bool turnsAgainstNormal(const MeshVertex& a, const MeshVertex& b, const MeshVertex& c) {
    const Vec3 turn = glm::cross(b.position - a.position, c.position - a.position);
    // Only the sign matters, so the normals' sum needs no normalising.
    return glm::dot(turn, a.normal + b.normal + c.normal) < 0;
}

} // namespace

std::vector<MeshVertex> Mesh::turnedToNormals() const {
    std::vector<MeshVertex> out = vertices;
    // Swapping two corners reverses the turn and keeps each vertex's own normal, uv and colour.
    for (size_t i = 0; i + 2 < out.size(); i += 3)
        if (turnsAgainstNormal(out[i], out[i + 1], out[i + 2])) std::swap(out[i + 1], out[i + 2]);
    return out;
}

bool Mesh::closedSurface(uint32_t first, uint32_t count) const {
    if (released_) {
        for (int s = 0; s < submeshCount(); ++s)
            if (submeshStart[s] == first && submeshEnd(s) - first == count)
                return released_->closedSubmesh[static_cast<size_t>(s)];
        return false;
    }
    if (count < 12 || count % 3 || first + count > vertices.size())
        return false; // 4 faces at least
    // Corners a tenth of a millimetre apart are one.
    struct Key {
        int64_t x, y, z;
        bool operator==(const Key&) const = default;
    };
    struct Hash {
        size_t operator()(const Key& k) const {
            // Colliding hashes only cost time, since equality compares all three numbers.
            return std::hash<int64_t>()(k.x * 73856093 ^ k.y * 19349663 ^ k.z * 83492791);
        }
    };
    std::unordered_map<Key, uint32_t, Hash> ids;
    auto id = [&](Vec3 p) {
        // 1.00002 and 1.00004 both round to 10000 and so count as one corner.
        const Key k{std::llround(p.x * 1e4), std::llround(p.y * 1e4), std::llround(p.z * 1e4)};
        // A known corner keeps its first number; a new one takes the count so far.
        return ids.emplace(k, static_cast<uint32_t>(ids.size())).first->second;
    };
    std::vector<uint64_t> edges, reversed;
    edges.reserve(count);
    reversed.reserve(count);
    for (uint32_t i = first; i < first + count; i += 3) {
        const bool swap = turnsAgainstNormal(vertices[i], vertices[i + 1], vertices[i + 2]);
        const uint32_t c[3] = {id(vertices[i].position), id(vertices[i + (swap ? 2 : 1)].position),
                               id(vertices[i + (swap ? 1 : 2)].position)};
        for (int k = 0; k < 3; ++k) {
            const uint64_t a = c[k], b = c[(k + 1) % 3];
            if (a == b) return false; // a sliver: its turn says nothing
            // Start corner in the high half, end corner in the low half, so one integer compare
            // covers both.
            edges.push_back(a << 32 | b);
            reversed.push_back(b << 32 | a);
        }
    }
    std::sort(edges.begin(), edges.end());
    std::sort(reversed.begin(), reversed.end());
    // Sorted, the lists match only if each edge is run equally often both ways. A lone triangle
    // has 0-1, 1-2, 2-0 against 1-0, 2-1, 0-2 and is open.
    return edges == reversed;
}

} // namespace platform
