#pragma once

#include "platform/core/Math.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace platform {

struct MeshVertex {
    Vec3 position;
    Vec3 normal;
    Vec2 uv;
    uint32_t color = 0xffffffffu; // RGBA, R in the lowest byte
};

// Triangles with one normal per face (flat shading), grouped into sub-meshes so that one
// renderer can carry several materials.
class Mesh {
public:
    Mesh();
    uint32_t id() const { return id_; }
    // Grows each time the vertices are rewritten after being drawn (editedAfterDrawing), so
    // that a back end's copy is made again. Only meshes made anew every frame do so.
    uint32_t revision() const { return revision_; }
    void editedAfterDrawing() {
        ++revision_;
        sphereKnown_ = false;
    }
    std::vector<MeshVertex> vertices;
    std::vector<uint32_t> submeshStart{0}; // first vertex of each sub-mesh; ends at size()

    int submeshCount() const { return static_cast<int>(submeshStart.size()); }
    uint32_t submeshEnd(int i) const;
    // Starts a new sub-mesh for the triangles added from now on.
    void beginSubmesh();
    // One flat triangle; the normal follows the winding a→b→c seen from outside clockwise in
    // our left-handed frame.
    void triangle(Vec3 a, Vec3 b, Vec3 c, uint32_t color = 0xffffffffu, Vec2 ta = {0, 0},
                  Vec2 tb = {1, 0}, Vec2 tc = {1, 1});
    void quad(Vec3 a, Vec3 b, Vec3 c, Vec3 d, uint32_t color = 0xffffffffu);
    // Paints all vertices with one colour.
    void paint(uint32_t color);
    Vec3 boundsMin() const;
    Vec3 boundsMax() const;
    // A sphere around every vertex, in the mesh's own frame, for culling. Measured on first
    // use and kept, like the GPU copy: a mesh is not edited once it is drawn.
    struct Sphere {
        Vec3 centre{0};
        float radius = 0;
    };
    const Sphere& boundingSphere() const;
    // The vertices with every triangle turned so that its edges run anticlockwise about its
    // normal (cross(b - a, c - a) along it): shapes are built caring only about normals, and a
    // rasteriser tells front from back by the turn alone.
    std::vector<MeshVertex> turnedToNormals() const;
    // Whether the triangles [first, first + count), turned so, enclose a volume: every edge
    // is met once each way. Seen from outside, each of their back faces then lies behind one
    // of their front faces and need not be drawn. A hole, a loose flap, a face whose normal
    // points in or a crack wider than 0.1 mm makes it open.
    bool closedSurface(uint32_t first, uint32_t count) const;

    // Set on a mesh made only to be drawn, never read or edited again (scenery merged into
    // world space): a back end that holds its own copy lets the vertices here go.
    bool onlyDrawn = false;
    // Lets the vertices go, keeping what is asked of the mesh afterwards: its vertex count,
    // bounds and sphere, and whether each whole sub-mesh is closed (any other range is then
    // taken as open). Only the back end that has its copy can draw it from then on.
    void releaseVertices() const;
    bool verticesReleased() const { return released_.has_value(); }
    // vertices.size(), or what it was before they were let go.
    uint32_t vertexCount() const;
    // Expires with the mesh: a back end holding the only copy of one whose vertices are gone
    // knows when that copy is no longer wanted.
    std::weak_ptr<const void> lifetime() const { return alive_; }

private:
    struct Released {
        uint32_t count;
        Vec3 lo, hi;
        std::vector<bool> closedSubmesh;
    };
    uint32_t id_;
    uint32_t revision_ = 0;
    mutable Sphere sphere_;
    mutable bool sphereKnown_ = false;
    mutable std::optional<Released> released_;
    std::shared_ptr<const void> alive_ = std::make_shared<char>();
};

uint32_t packColor(const Color& c);

} // namespace platform
