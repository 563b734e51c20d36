#include "platform/render/Shapes.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using platform::Mesh;
using platform::Vec3;
namespace shapes = platform::shapes;

struct ShapeCase {
    const char* name;
    Vec3 size;
};

class ShapeTest : public ::testing::TestWithParam<ShapeCase> {};

// Closed convex-ish shapes: every face normal must point away from the centre and the
// bounds must match the asked size.
TEST_P(ShapeTest, NormalsPointOutAndBoundsMatchSize) {
    const ShapeCase c = GetParam();
    auto m = shapes::byName(c.name, c.size, 12, 0.2f);
    ASSERT_NE(m, nullptr);
    ASSERT_FALSE(m->vertices.empty());
    ASSERT_EQ(m->vertices.size() % 3, 0u);
    for (size_t i = 0; i < m->vertices.size(); i += 3) {
        const Vec3 centroid =
            (m->vertices[i].position + m->vertices[i + 1].position + m->vertices[i + 2].position) /
            3.0f;
        EXPECT_NEAR(glm::length(m->vertices[i].normal), 1.0f, 1e-3f);
        if (std::string(c.name) != "torus" && std::string(c.name) != "plane") {
            EXPECT_GE(glm::dot(m->vertices[i].normal, centroid), -1e-4f)
                << c.name << " face " << i / 3;
        }
    }
    const Vec3 lo = m->boundsMin(), hi = m->boundsMax();
    for (int k = 0; k < 3; ++k) {
        if (std::string(c.name) == "plane" && k == 1) continue;
        if (std::string(c.name) == "torus" && k == 1) continue;
        EXPECT_NEAR(hi[k] - lo[k], c.size[k], c.size[k] * 0.05f) << c.name << " axis " << k;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Library, ShapeTest,
    ::testing::Values(ShapeCase{"box", {1, 2, 3}}, ShapeCase{"roundedBox", {2, 1, 1.5f}},
                      ShapeCase{"sphere", {1, 1, 1}}, ShapeCase{"cylinder", {1, 2, 1}},
                      ShapeCase{"cone", {1, 1.5f, 1}}, ShapeCase{"capsule", {1, 3, 1}},
                      ShapeCase{"torus", {2, 0.5f, 2}}, ShapeCase{"plane", {4, 0, 6}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ShapeLibrary, UnknownNameIsNull) {
    EXPECT_EQ(shapes::byName("dodecahedron", {1, 1, 1}, 12, 0), nullptr);
}

TEST(ShapeLibrary, ExtrudedOutlineOfEitherWindingHasOutwardSides) {
    const std::vector<platform::Vec2> lShape{{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}};
    for (bool reversed : {false, true}) {
        auto outline = lShape;
        if (reversed) std::reverse(outline.begin(), outline.end());
        auto m = shapes::extrude(outline, 1);
        // 4 cap triangles on each side plus 6 side quads.
        EXPECT_EQ(m->vertices.size(), (4 * 2 + 6 * 2) * 3u);
        // The side at x = 2 faces +x.
        bool found = false;
        for (size_t i = 0; i < m->vertices.size(); i += 3)
            if (m->vertices[i].position.x == 2 && m->vertices[i + 1].position.x == 2 &&
                m->vertices[i + 2].position.x == 2) {
                EXPECT_GT(m->vertices[i].normal.x, 0.99f);
                found = true;
            }
        EXPECT_TRUE(found);
    }
}

// A cap is the outline's area cut into triangles inside it: none pokes out past a notch, none
// lies over another. A notch's corner on an ear's diagonal once let the ear through.
TEST(ShapeLibrary, ExtrudedCapsCoverTheOutlineAndNothingElse) {
    using platform::Vec2;
    auto inside = [](Vec2 p, const std::vector<Vec2>& o) { // crossing count
        bool in = false;
        for (size_t i = 0, j = o.size() - 1; i < o.size(); j = i++)
            if ((o[i].y > p.y) != (o[j].y > p.y) &&
                p.x < (o[j].x - o[i].x) * (p.y - o[i].y) / (o[j].y - o[i].y) + o[i].x)
                in = !in;
        return in;
    };
    auto area = [](const std::vector<Vec2>& o) {
        float a = 0;
        for (size_t i = 0; i < o.size(); ++i)
            a += o[i].x * o[(i + 1) % o.size()].y - o[(i + 1) % o.size()].x * o[i].y;
        return std::abs(a) * 0.5f;
    };
    const struct {
        const char* what;
        std::vector<Vec2> outline;
    } cases[] = {
        {"L", {{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}}},
        {"U", {{0, 0}, {3, 0}, {3, 2}, {2, 2}, {2, 1}, {1, 1}, {1, 2}, {0, 2}}},
        {"arrow", {{0, 0.4f}, {1, 0.4f}, {1, 0}, {2, 0.5f}, {1, 1}, {1, 0.6f}, {0, 0.6f}}},
        {"comb", {{0, 0}, {4, 0}, {4, 2}, {3, 2}, {3, 1}, {2, 1}, {2, 2}, {1, 2}, {1, 1}, {0, 1}}},
        {"pentagon", {{0, 0}, {2, 0}, {2.5f, 1.5f}, {1, 2.5f}, {-0.5f, 1.5f}}},
    };
    for (const auto& c : cases) {
        auto m = shapes::extrude(c.outline, 1);
        float covered = 0;
        for (size_t i = 0; i + 2 < m->vertices.size(); i += 3) {
            const Vec3 a = m->vertices[i].position, b = m->vertices[i + 1].position,
                       d = m->vertices[i + 2].position;
            if (a.z != -0.5f || b.z != -0.5f || d.z != -0.5f) continue; // the back cap
            const float t = 0.5f * std::abs((b.x - a.x) * (d.y - a.y) - (b.y - a.y) * (d.x - a.x));
            EXPECT_GT(t, 1e-6f) << c.what << ": a triangle of no area";
            covered += t;
            const Vec3 centre = (a + b + d) / 3.0f;
            EXPECT_TRUE(inside({centre.x, centre.y}, c.outline))
                << c.what << ": triangle " << i / 3 << " lies outside the outline";
        }
        EXPECT_NEAR(covered, area(c.outline), 1e-4f) << c.what;
    }
}

// Back faces are skipped only where a mesh encloses a volume; anything with a hole, a flap or a
// face turned inward keeps both sides.
TEST(ShapeLibrary, ClosedShapesAreToldFromOpenOnes) {
    const std::vector<platform::Vec2> arrow{{0, 0}, {2, 0}, {3, 1}, {2, 2}, {0, 2}};
    auto all = [](const Mesh& m) {
        return m.closedSurface(0, static_cast<uint32_t>(m.vertices.size()));
    };
    auto withoutLastTriangle = [](std::shared_ptr<Mesh> m) {
        m->vertices.resize(m->vertices.size() - 3);
        return m;
    };
    auto firstFaceTurnedIn = [](std::shared_ptr<Mesh> m) {
        for (int k = 0; k < 6; ++k) // a box face is two triangles
            m->vertices[k].normal = -m->vertices[k].normal;
        return m;
    };
    auto apart = [](std::shared_ptr<Mesh> m) { // a crack of 1 mm along one corner
        m->vertices[0].position.x += 0.001f;
        return m;
    };
    struct Case {
        const char* what;
        std::shared_ptr<Mesh> mesh;
        bool closed;
    };
    const Case cases[] = {
        {"box", shapes::box({1, 2, 3}), true},
        {"rounded box", shapes::roundedBox({2, 1, 1.5f}, 0.2f), true},
        {"sphere", shapes::sphere(1), true},
        {"cylinder", shapes::cylinder(0.5f, 2), true},
        {"cone", shapes::cone(0.5f, 1.5f), true},
        {"capsule", shapes::capsule(0.5f, 3), true},
        {"extruded outline", shapes::extrude(arrow, 1), true},
        {"plane", shapes::plane({4, 6}, 2), false},
        {"box with a hole", withoutLastTriangle(shapes::box({1, 1, 1})), false},
        {"box with a face turned in", firstFaceTurnedIn(shapes::box({1, 1, 1})), false},
        {"box with a cracked corner", apart(shapes::box({1, 1, 1})), false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(all(*c.mesh), c.closed) << c.what;
        // Turned to their normals, every triangle runs anticlockwise about its normal.
        const std::vector<platform::MeshVertex> t = c.mesh->turnedToNormals();
        for (size_t i = 0; i + 2 < t.size(); i += 3)
            EXPECT_GE(glm::dot(glm::cross(t[i + 1].position - t[i].position,
                                          t[i + 2].position - t[i].position),
                               t[i].normal),
                      0.0f)
                << c.what << " triangle " << i / 3;
    }
    // Half a box is open even though the whole one is closed.
    auto box = shapes::box({1, 1, 1});
    EXPECT_FALSE(box->closedSurface(0, 18));
}

// A mesh only drawn lets its vertices go once a back end has them, and still answers what is
// asked of it later: its count, bounds, sphere and, for each whole sub-mesh, whether it is
// closed (any other range is taken as open).
TEST(ShapeLibrary, MeshWhoseVerticesAreLetGoKeepsWhatIsAskedOfIt) {
    Mesh m;
    m.vertices = shapes::box({1, 2, 3})->vertices; // 36, closed
    m.beginSubmesh();
    const auto open = shapes::box({1, 1, 1})->vertices;
    m.vertices.insert(m.vertices.end(), open.begin(), open.end() - 6); // 30, one face missing
    for (size_t i = 36; i < m.vertices.size(); ++i)
        m.vertices[i].position += Vec3(5, 0, 0);
    const Vec3 lo = m.boundsMin(), hi = m.boundsMax();
    const Mesh::Sphere sphere = m.boundingSphere();
    struct Range {
        uint32_t first, count;
        bool closed;
    };
    const Range ranges[] = {{0, 36, true}, {36, 30, false}, {0, 18, false}, {0, 66, false}};
    for (const Range& r : ranges)
        ASSERT_EQ(m.closedSurface(r.first, r.count), r.closed) << r.first << "+" << r.count;

    m.releaseVertices();
    EXPECT_TRUE(m.verticesReleased());
    EXPECT_TRUE(m.vertices.empty());
    EXPECT_EQ(m.vertexCount(), 66u);
    EXPECT_EQ(m.submeshEnd(0), 36u);
    EXPECT_EQ(m.submeshEnd(1), 66u);
    EXPECT_EQ(m.boundsMin(), lo);
    EXPECT_EQ(m.boundsMax(), hi);
    EXPECT_EQ(m.boundingSphere().centre, sphere.centre);
    EXPECT_EQ(m.boundingSphere().radius, sphere.radius);
    for (const Range& r : ranges)
        EXPECT_EQ(m.closedSurface(r.first, r.count), r.closed) << r.first << "+" << r.count;
}

TEST(ShapeLibrary, DegenerateOutlineGivesEmptyMesh) {
    EXPECT_TRUE(shapes::extrude({{0, 0}, {1, 1}}, 1)->vertices.empty());
}

} // namespace
