#include "platform/core/Node.h"
#include "platform/core/Math.h"
#include "platform/core/SceneObject.h"
#include "support/TestWorld.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

using namespace platform;

namespace {

std::array<uint32_t, 4> bits(Quat q) {
    std::array<uint32_t, 4> b;
    std::memcpy(b.data(), &q, sizeof q);
    return b;
}

// Bits, except that every NaN counts as one: which NaN comes out of an operation with two of
// them depends on the order the compiler picked for its operands.
std::array<uint32_t, 3> bits(Vec3 v) {
    std::array<uint32_t, 3> b;
    std::memcpy(b.data(), &v, sizeof v);
    for (int i = 0; i < 3; ++i)
        if (std::isnan(v[i])) b[i] = 0x7fc00000u;
    return b;
}

} // namespace

// Most turns are about one axis and the conversion takes a quicker way there: it must give the
// bits of the three products it stands for, signs of zero included, and fall back where it cannot.
TEST(EulerToQuat, OneAxisTurnsGiveTheThreeProductsBits) {
    auto products = [](Vec3 d) {
        const Quat qx = glm::angleAxis(d.x * kDeg2Rad, Vec3(1, 0, 0));
        const Quat qy = glm::angleAxis(d.y * kDeg2Rad, Vec3(0, 1, 0));
        const Quat qz = glm::angleAxis(d.z * kDeg2Rad, Vec3(0, 0, 1));
        return qy * qx * qz;
    };
    std::vector<float> angles = {0.0f,
                                 -0.0f,
                                 1e-40f,
                                 -1e-40f,
                                 1e-30f,
                                 90,
                                 -90,
                                 180,
                                 360,
                                 -720,
                                 1e30f,
                                 std::numeric_limits<float>::infinity(),
                                 std::numeric_limits<float>::quiet_NaN()};
    for (float a = -1000; a < 1000; a += 0.0137f)
        angles.push_back(a);
    int wrong = 0;
    for (float a : angles)
        for (const Vec3 v : {Vec3(a, 0, 0), Vec3(0, a, 0), Vec3(0, 0, a), Vec3(a, -0.0f, 0),
                             Vec3(0, a, -0.0f), Vec3(-0.0f, 0, a), Vec3(a, 0, 30), Vec3(10, a, 0)})
            if (bits(eulerToQuat(v)) != bits(products(v)) && ++wrong < 5)
                ADD_FAILURE() << v.x << " " << v.y << " " << v.z;
    EXPECT_EQ(wrong, 0);
}

// A world position is kept until a pose above changes; reading only a child's must still let a
// later move of any ancestor reach it.
TEST(NodeTransforms, KeptWorldPositionFollowsEveryAncestor) {
    test::TestWorld world(false);
    SceneObject* g = world.engine().createObject("G");
    SceneObject* p = world.engine().createObject("P", g);
    SceneObject* c = world.engine().createObject("C", p);
    p->node().setLocalPosition({1, 0, 0});
    c->node().setLocalPosition({0, 0, 1});
    EXPECT_EQ(c->node().position(), Vec3(1, 0, 1));
    p->node().setLocalPosition({5, 0, 0});
    EXPECT_EQ(c->node().position(), Vec3(5, 0, 1));
    g->node().setLocalEulerAngles({0, 90, 0});
    const Vec3 turned = c->node().position();
    EXPECT_NEAR(turned.x, 1, 1e-5);
    EXPECT_NEAR(turned.z, -5, 1e-5);
    g->node().setLocalScale({2, 2, 2});
    EXPECT_NEAR(c->node().position().z, -10, 1e-5);
    c->node().setParent(nullptr); // keeps the world pose
    EXPECT_NEAR(c->node().position().z, -10, 1e-5);
    g->node().setLocalPosition({0, 7, 0});
    EXPECT_NEAR(c->node().position().y, 0, 1e-5);
}

// Point transforms skip a unit scale and a turn about no axis where that is exact: against the
// plain formulas, bit for bit, over awkward coordinates and poses.
TEST(NodeTransforms, ShortcutsGiveThePlainFormulasBits) {
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const std::vector<float> coords = {0.0f, -0.0f, 1e-40f, -2.5f, 3.0f, 1e30f, inf, nan};
    const Quat turns[] = {Quat(1, 0, 0, 0), Quat(-1, 0, 0, 0), Quat(1, -0.0f, 0, -0.0f),
                          eulerToQuat({0, 37, 0})};
    const Vec3 scales[] = {Vec3(1), Vec3(2, 1, 1), Vec3(1, 0, 1)};
    const Vec3 places[] = {Vec3(0), Vec3(-0.0f, 0, 0), Vec3(4, -5, 6)};
    test::TestWorld world(false);
    Node& n = world.engine().createObject("N")->node();
    int wrong = 0;
    for (const Quat& q : turns)
        for (const Vec3& s : scales)
            for (const Vec3& at : places) {
                n.setLocalRotation(q);
                n.setLocalScale(s);
                n.setLocalPosition(at);
                const Quat r = n.localRotation();
                for (float x : coords)
                    for (float y : coords)
                        for (const Vec3 v : {Vec3(x, y, 1.5f), Vec3(-7, x, y)}) {
                            const Vec3 forward = at + r * (s * v);
                            const Vec3 u = glm::inverse(r) * (v - at);
                            const Vec3 back(s.x != 0 ? u.x / s.x : 0, s.y != 0 ? u.y / s.y : 0,
                                            s.z != 0 ? u.z / s.z : 0);
                            if ((bits(n.transformPoint(v)) != bits(forward) ||
                                 bits(n.inverseTransformPoint(v)) != bits(back)) &&
                                ++wrong < 5)
                                ADD_FAILURE() << v.x << " " << v.y << " " << v.z << " turn " << q.w
                                              << " scale " << s.x << s.y;
                        }
            }
    EXPECT_EQ(wrong, 0);
}

TEST(NodeTransforms, LocalRotationIsNormalisedAsBefore) {
    const Quat inputs[] = {Quat(1, 0, 0, 0),
                           eulerToQuat({0, 0, 33}),
                           eulerToQuat({12, -40, 7}),
                           Quat(2, 0, 0, 0),
                           Quat(0.5f, 0.5f, 0.5f, 0.5f),
                           Quat(0, 0, 0, 0),
                           Quat(1, 1e-4f, 0, 0),
                           Quat(std::numeric_limits<float>::quiet_NaN(), 0, 0, 0)};
    test::TestWorld world(false);
    Node& n = world.engine().createObject("N")->node();
    for (const Quat& q : inputs) {
        n.setLocalRotation(q);
        EXPECT_EQ(bits(n.localRotation()), bits(glm::normalize(q))) << q.w << " " << q.x;
    }
    for (float a = -360; a < 360; a += 0.37f) {
        const Quat q = eulerToQuat({a, 0.5f * a, 0});
        n.setLocalRotation(q);
        EXPECT_EQ(bits(n.localRotation()), bits(glm::normalize(q))) << a;
    }
}
