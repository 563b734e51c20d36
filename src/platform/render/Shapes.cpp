/*
 * Builds meshes for simple solids, a flat grid and extruded outlines, centred on the origin, with
 * upright shapes along the y axis. Most builders lay down triangles through band, disc or quads
 * without minding their winding, then call orientOutward or orientFromOrigin last to turn the
 * normals away from the inside. plane and extrude write their normals directly instead. byName
 * picks a builder from a text name and, for some shapes, stretches a unit-sized result to the
 * requested size.
 */
#include "platform/render/Shapes.h"

#include <algorithm>
#include <cmath>

namespace platform::shapes {

namespace {

constexpr float kTau = 6.283185307179586f;

// Makes every face normal point away from `centre(faceCentroid)`; shapes are built without
// caring about winding, and culling is off, so only the normals matter.
template <class F> void orientOutward(Mesh& m, size_t from, F centre) {
    // Vertices come in threes, unshared between triangles, so a face can be flipped without
    // touching its neighbours. The first corner's normal decides for all three.
    for (size_t i = from; i + 2 < m.vertices.size(); i += 3) {
        Vec3 c =
            (m.vertices[i].position + m.vertices[i + 1].position + m.vertices[i + 2].position) /
            3.0f;
        if (glm::dot(m.vertices[i].normal, c - centre(c)) < 0)
            for (int k = 0; k < 3; ++k)
                m.vertices[i + k].normal = -m.vertices[i + k].normal;
    }
}

void orientFromOrigin(Mesh& m) {
    orientOutward(m, 0, [](Vec3) { return Vec3(0); });
}

Vec3 ringPoint(float radius, float y, int i, int segments) {
    // The angle runs from +x towards +z: with 4 segments, point 1 is a quarter turn round, at (0,
    // y, radius). Passing i equal to segments comes back to the start, which closes a ring without
    // a modulo.
    const float a = kTau * static_cast<float>(i) / static_cast<float>(segments);
    return {radius * std::cos(a), y, radius * std::sin(a)};
}

// A vertical band of quads between two rings (radius, y) around the y axis.
void band(Mesh& m, float r0, float y0, float r1, float y1, int segments, uint32_t color) {
    for (int i = 0; i < segments; ++i) {
        Vec3 a = ringPoint(r0, y0, i, segments), b = ringPoint(r0, y0, i + 1, segments);
        Vec3 c = ringPoint(r1, y1, i + 1, segments), d = ringPoint(r1, y1, i, segments);
        // A ring of no radius is a single point on the axis, so the triangle with two corners on
        // it would have no area. A cone of 12 segments thus gets 12 side triangles instead of 24.
        if (r0 > 1e-6f) m.triangle(a, b, c, color);
        if (r1 > 1e-6f) m.triangle(a, c, d, color);
    }
}

// A fan around the axis, wound the same way for top and bottom caps; the caller's orientation pass
// tells them apart.
void disc(Mesh& m, float r, float y, int segments, uint32_t color) {
    for (int i = 0; i < segments; ++i)
        m.triangle({0, y, 0}, ringPoint(r, y, i, segments), ringPoint(r, y, i + 1, segments),
                   color);
}

} // namespace

std::shared_ptr<Mesh> box(Vec3 size, uint32_t color) {
    auto m = std::make_shared<Mesh>();
    const Vec3 h = size * 0.5f;
    // Takes a corner as signs, so p(-1, 1, -1) is the left, top, back one whatever the size.
    auto p = [&](float x, float y, float z) { return Vec3(x * h.x, y * h.y, z * h.z); };
    m->quad(p(-1, -1, -1), p(-1, 1, -1), p(1, 1, -1), p(1, -1, -1), color); // back (-z)
    m->quad(p(1, -1, 1), p(1, 1, 1), p(-1, 1, 1), p(-1, -1, 1), color);     // front
    m->quad(p(-1, -1, 1), p(-1, 1, 1), p(-1, 1, -1), p(-1, -1, -1), color); // left
    m->quad(p(1, -1, -1), p(1, 1, -1), p(1, 1, 1), p(1, -1, 1), color);     // right
    m->quad(p(-1, 1, -1), p(-1, 1, 1), p(1, 1, 1), p(1, 1, -1), color);     // top
    m->quad(p(-1, -1, 1), p(-1, -1, -1), p(1, -1, -1), p(1, -1, 1), color); // bottom
    orientFromOrigin(*m);
    return m;
}

std::shared_ptr<Mesh> roundedBox(Vec3 size, float radius, int segments, uint32_t color) {
    const Vec3 h = size * 0.5f;
    // The rounding can't exceed half the thinnest side, or `inner` would turn negative: a 2 x 1 x
    // 2 box asked for 0.8 gets 0.5. Sizes must not be negative, as clamp needs its upper bound at
    // or above its lower one.
    radius = std::clamp(radius, 0.0f, std::min({h.x, h.y, h.z}));
    segments = std::clamp(segments, 1, 8);
    if (radius <= 1e-4f) return box(size, color);
    auto m = std::make_shared<Mesh>();
    // A cube grid of 2*segments+1 cells per side: the middle cell spans each flat face, the
    // outer cells bend around the corners.
    const int n = 2 * segments + 1;
    const Vec3 inner = h - Vec3(radius);
    auto vertex = [&](Vec3 g) {
        // g in [-1,1]^3 on the cube's surface; remap each half so the innermost grid line maps
        // to direction 0 (flat face) and the outer edge to 1.
        Vec3 d, s;
        for (int k = 0; k < 3; ++k) {
            const float sign = g[k] < 0 ? -1.0f : 1.0f;
            const float t = std::abs(g[k]);
            const float lo = 1.0f / n;
            // With 2 segments, n is 5 and the grid lines lie at 0.2, 0.6 and 1 on each side, which
            // map to 0, 0.5 and 1. The max absorbs rounding just below the innermost line.
            d[k] = sign * std::max(0.0f, (t - lo) / (1 - lo));
            s[k] = sign;
        }
        // One coordinate of g is always -1 or 1, as it lies on the cube's surface, so d has a
        // full-length component and is never zero here.
        const Vec3 dir = glm::normalize(d);
        // Each point is a corner of the inner box pushed out by the radius. Across the middle cell
        // the sign changes while the direction doesn't bend, which stretches that cell from one
        // inner corner to the other.
        return s * inner + dir * radius;
    };
    for (int face = 0; face < 6; ++face) {
        const int axis = face / 2;
        const float side = face % 2 ? 1.0f : -1.0f;
        // The two axes that span the face, going round in order: for axis 1 (y) they are 2 (z) and
        // 0 (x).
        const int u = (axis + 1) % 3, v = (axis + 2) % 3;
        for (int i = 0; i < n; ++i)
            for (int j = 0; j < n; ++j) {
                auto g = [&](int a, int b) {
                    Vec3 p;
                    p[axis] = side;
                    p[u] = -1 + 2.0f * a / n;
                    p[v] = -1 + 2.0f * b / n;
                    return vertex(p);
                };
                m->quad(g(i, j), g(i + 1, j), g(i + 1, j + 1), g(i, j + 1), color);
            }
    }
    // Remove slivers: the flat faces' degenerate triangles have zero area.
    std::vector<MeshVertex> kept;
    for (size_t i = 0; i + 2 < m->vertices.size(); i += 3) {
        Vec3 c = glm::cross(m->vertices[i + 1].position - m->vertices[i].position,
                            m->vertices[i + 2].position - m->vertices[i].position);
        // The cross product's length is twice the triangle's area. A unit cube with radius 0.5 has
        // an inner box of no size, so its middle cells collapse and are dropped here.
        if (glm::length(c) > 1e-9f)
            for (int k = 0; k < 3; ++k)
                kept.push_back(m->vertices[i + k]);
    }
    m->vertices = std::move(kept);
    // Clamping gives the nearest point of the inner box: straight below a flat face, and the
    // centre of curvature at an edge or corner.
    orientOutward(*m, 0, [&](Vec3 c) { return glm::clamp(c, -inner, inner); });
    return m;
}

std::shared_ptr<Mesh> sphere(float radius, int segments, int rings, uint32_t color) {
    segments = std::clamp(segments, 3, 64);
    rings = std::clamp(rings, 2, 64);
    auto m = std::make_shared<Mesh>();
    for (int r = 0; r < rings; ++r) {
        // The angle climbs from 0 at the bottom pole to half a turn at the top. With 2 rings, the
        // first band runs from the pole to the equator and the second from there up.
        const float a0 = kTau * 0.5f * r / rings, a1 = kTau * 0.5f * (r + 1) / rings;
        band(*m, radius * std::sin(a0), -radius * std::cos(a0), radius * std::sin(a1),
             -radius * std::cos(a1), segments, color);
    }
    orientFromOrigin(*m);
    return m;
}

std::shared_ptr<Mesh> cylinder(float radius, float height, int segments, uint32_t color) {
    segments = std::clamp(segments, 3, 64);
    auto m = std::make_shared<Mesh>();
    const float h = height * 0.5f;
    band(*m, radius, -h, radius, h, segments, color);
    disc(*m, radius, h, segments, color);
    disc(*m, radius, -h, segments, color);
    orientFromOrigin(*m);
    return m;
}

std::shared_ptr<Mesh> cone(float radius, float height, int segments, uint32_t color) {
    segments = std::clamp(segments, 3, 64);
    auto m = std::make_shared<Mesh>();
    const float h = height * 0.5f;
    band(*m, radius, -h, 0, h, segments, color);
    disc(*m, radius, -h, segments, color);
    // A quarter of the height above the base: a cone of height 2 has its base at -1 and this point
    // at -0.5.
    orientOutward(*m, 0, [&](Vec3) { return Vec3(0, -h * 0.5f, 0); }); // the centre of volume
    return m;
}

std::shared_ptr<Mesh> capsule(float radius, float height, int segments, uint32_t color) {
    segments = std::clamp(segments, 4, 64);
    radius = std::max(radius, 1e-4f);
    // `height` includes both round ends: height 2 with radius 0.5 leaves a tube from -0.5 to 0.5.
    // When the ends alone are taller than `height`, the tube vanishes and a sphere of the given
    // radius remains.
    const float straight = std::max(0.0f, height * 0.5f - radius);
    auto m = std::make_shared<Mesh>();
    const int rings = std::max(2, segments / 4);
    for (int r = 0; r < rings; ++r) {
        const float a0 = kTau * 0.25f * r / rings, a1 = kTau * 0.25f * (r + 1) / rings;
        band(*m, radius * std::sin(a0), -straight - radius * std::cos(a0), radius * std::sin(a1),
             -straight - radius * std::cos(a1), segments, color);
        // Mirrors the lower cap's band, with the two angles swapped so that this one also goes
        // from its lower ring to its upper one.
        band(*m, radius * std::sin(a1), straight + radius * std::cos(a1), radius * std::sin(a0),
             straight + radius * std::cos(a0), segments, color);
    }
    band(*m, radius, -straight, radius, straight, segments, color);
    // The nearest point on the tube's axis: level with the face along the tube, and the centre of
    // the round end beyond it.
    orientOutward(*m, 0, [&](Vec3 c) { return Vec3(0, std::clamp(c.y, -straight, straight), 0); });
    return m;
}

std::shared_ptr<Mesh> plane(Vec2 size, int cells, uint32_t color) {
    cells = std::clamp(cells, 1, 256);
    auto m = std::make_shared<Mesh>();
    const Vec2 h = size * 0.5f;
    for (int i = 0; i < cells; ++i)
        for (int j = 0; j < cells; ++j) {
            const float x0 = -h.x + size.x * i / cells, x1 = -h.x + size.x * (i + 1) / cells;
            const float z0 = -h.y + size.y * j / cells, z1 = -h.y + size.y * (j + 1) / cells;
            const size_t first = m->vertices.size();
            m->quad({x0, 0, z0}, {x0, 0, z1}, {x1, 0, z1}, {x1, 0, z0}, color);
            // Looping from `first` covers whatever quad added. The normal is set straight up, so
            // winding doesn't matter, and uv runs 0 to 1 over the whole plane, not per cell: at
            // width 10, x = -5 gives 0 and x = 5 gives 1.
            for (size_t k = first; k < m->vertices.size(); ++k) {
                m->vertices[k].normal = {0, 1, 0};
                m->vertices[k].uv = {(m->vertices[k].position.x + h.x) / std::max(size.x, 1e-6f),
                                     (m->vertices[k].position.z + h.y) / std::max(size.y, 1e-6f)};
            }
        }
    return m;
}

std::shared_ptr<Mesh> torus(float radius, float tube, int segments, int sides, uint32_t color) {
    segments = std::clamp(segments, 3, 128);
    sides = std::clamp(sides, 3, 64);
    auto m = std::make_shared<Mesh>();
    auto p = [&](int i, int j) {
        // a goes round the y axis and b round the tube: b = 0 is the outer edge, at radius + tube,
        // and half a turn on is the inner edge, at radius - tube.
        const float a = kTau * i / segments, b = kTau * j / sides;
        const float r = radius + tube * std::cos(b);
        return Vec3(r * std::cos(a), tube * std::sin(b), r * std::sin(a));
    };
    for (int i = 0; i < segments; ++i)
        for (int j = 0; j < sides; ++j)
            m->quad(p(i, j), p(i + 1, j), p(i + 1, j + 1), p(i, j + 1), color);
    orientOutward(*m, 0, [&](Vec3 c) {
        Vec3 flat(c.x, 0, c.z);
        const float l = glm::length(flat);
        // The nearest point on the circle through the middle of the tube. On the axis there is no
        // direction to follow, so the origin stands in and the division by zero is avoided.
        return l > 1e-6f ? flat / l * radius : Vec3(0);
    });
    return m;
}

namespace {

// Positive for a counter-clockwise outline, negative for a clockwise one: the unit square from
// (0,0) by way of (1,0) sums to 2 and gives 1.
float signedArea(const std::vector<Vec2>& o) {
    float a = 0;
    for (size_t i = 0; i < o.size(); ++i) {
        const Vec2 p = o[i], q = o[(i + 1) % o.size()];
        a += p.x * q.y - q.x * p.y;
    }
    return a * 0.5f;
}

// On an edge counts: a notch's corner lying on an ear's diagonal means the ear would cover
// the notch. A point on a corner itself (a repeated vertex) does not.
bool inOrOnTriangle(Vec2 p, Vec2 a, Vec2 b, Vec2 c) {
    // Twice the signed area of u, v, w, positive when w lies left of the line from u to v. The
    // test below therefore needs a, b, c counter-clockwise, which triangulate checks before
    // calling.
    auto s = [](Vec2 u, Vec2 v, Vec2 w) {
        return (v.x - u.x) * (w.y - u.y) - (v.y - u.y) * (w.x - u.x);
    };
    if (p == a || p == b || p == c) return false;
    return s(a, b, p) >= 0 && s(b, c, p) >= 0 && s(c, a, p) >= 0;
}

// Ear clipping of a counter-clockwise polygon; returns index triples.
std::vector<int> triangulate(const std::vector<Vec2>& o) {
    std::vector<int> idx(o.size()), out;
    for (size_t i = 0; i < o.size(); ++i)
        idx[i] = static_cast<int>(i);
    size_t guard = 0;
    while (idx.size() > 3 && guard++ < o.size() * o.size()) {
        bool clipped = false;
        for (size_t i = 0; i < idx.size(); ++i) {
            const int a = idx[(i + idx.size() - 1) % idx.size()], b = idx[i],
                      c = idx[(i + 1) % idx.size()];
            const Vec2 pa = o[a], pb = o[b], pc = o[c];
            // A corner that bends inwards or runs straight can't be an ear.
            if ((pb.x - pa.x) * (pc.y - pa.y) - (pb.y - pa.y) * (pc.x - pa.x) <= 0) continue;
            bool empty = true;
            for (int k : idx)
                if (k != a && k != b && k != c && inOrOnTriangle(o[k], pa, pb, pc)) empty = false;
            if (!empty) continue;
            out.insert(out.end(), {a, b, c});
            // Removing a corner shifts the indices and changes its neighbours' angles, so the
            // search starts over from the first corner.
            idx.erase(idx.begin() + static_cast<long>(i));
            clipped = true;
            break;
        }
        // If no corner can be cut, as can happen when an outline crosses itself, the triangles
        // found so far are returned and the rest stays uncovered.
        if (!clipped) break;
    }
    if (idx.size() == 3) out.insert(out.end(), {idx[0], idx[1], idx[2]});
    return out;
}

} // namespace

std::shared_ptr<Mesh> extrude(const std::vector<Vec2>& outline, float depth, uint32_t color) {
    auto m = std::make_shared<Mesh>();
    if (outline.size() < 3) return m;
    std::vector<Vec2> o = outline;
    // Both triangulate and the wall normals below rely on counter-clockwise order, so outlines may
    // be passed in either direction.
    if (signedArea(o) < 0) std::reverse(o.begin(), o.end());
    const float h = depth * 0.5f;
    const std::vector<int> tris = triangulate(o);
    for (size_t i = 0; i + 2 < tris.size(); i += 3) {
        const Vec2 a = o[tris[i]], b = o[tris[i + 1]], c = o[tris[i + 2]];
        m->triangle({a, -h}, {b, -h}, {c, -h}, color);
        m->triangle({a, h}, {c, h}, {b, h}, color);
    }
    // Each index was used once for the back and once for the front, hence twice tris.size()
    // vertices. Their normals follow from the side of z = 0 they lie on.
    for (size_t i = m->vertices.size() - tris.size() * 2; i < m->vertices.size(); ++i)
        m->vertices[i].normal = {0, 0, m->vertices[i].position.z < 0 ? -1.0f : 1.0f};
    for (size_t i = 0; i < o.size(); ++i) {
        const Vec2 p = o[i], q = o[(i + 1) % o.size()];
        const size_t first = m->vertices.size();
        m->quad({p, -h}, {q, -h}, {q, h}, {p, h}, color);
        // The tiny offset keeps a repeated point, whose edge has no length, from being normalised
        // as a zero vector.
        const Vec2 e = glm::normalize(q - p + Vec2(1e-9f));
        // An edge along +x gives (0, -1): the inside of a counter-clockwise outline is on the
        // left, so outwards is on the right.
        for (size_t k = first; k < m->vertices.size(); ++k)
            m->vertices[k].normal = {e.y, -e.x, 0}; // outward for a counter-clockwise outline
    }
    return m;
}

std::shared_ptr<Mesh> byName(const std::string& name, Vec3 s, int detail, float radius) {
    detail = detail > 0 ? detail : 12;
    if (name == "box") return box(s);
    if (name == "roundedBox") return roundedBox(s, radius > 0 ? radius : 0.1f, 2);
    if (name == "plane") return plane({s.x, s.z}, 1);
    std::shared_ptr<Mesh> m;
    if (name == "sphere") m = sphere(0.5f, detail, std::max(2, detail * 2 / 3));
    if (name == "cylinder") m = cylinder(0.5f, 1, detail);
    if (name == "cone") m = cone(0.5f, 1, detail);
    if (name == "torus") {
        // For a size of 2 x 0.5 x 2 the tube is 0.125 and the ring 0.375, so the outer radius is
        // 0.5; scaled by 2, that is 2 wide and 0.5 high. At the limit of 0.25 the hole just
        // closes, so the height never exceeds half the width.
        const float tube = std::min(0.25f, 0.5f * s.y / std::max(s.x, 1e-6f));
        m = torus(0.5f - tube, tube, detail + 4, std::max(6, detail / 2));
    }
    // Built at full size and returned before the scaling below, which would squash its round ends
    // when width and height differ. The depth s.z isn't used.
    if (name == "capsule") return capsule(s.x * 0.5f, s.y, detail);
    if (!m) return nullptr;
    // Unit shapes scaled to the bounding size; normals follow the inverse scale.
    const Vec3 scale = name == "torus" ? Vec3(s.x, s.x, s.x) : s;
    for (auto& v : m->vertices) {
        v.position *= scale;
        // Dividing by the scale keeps normals square to the stretched surface: with x doubled, a
        // normal of (0.7, 0.7, 0) becomes (0.35, 0.7, 0) and leans towards y. The lower limit
        // avoids dividing by a size of zero.
        v.normal = glm::normalize(v.normal / glm::max(scale, Vec3(1e-6f)));
    }
    return m;
}

} // namespace platform::shapes
