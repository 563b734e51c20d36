#include "PhysicsFixture.h"
#include "platform/physics/BulletParts.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/RayQuery.h"

#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include <cmath>
#include <glm/gtx/string_cast.hpp>

using namespace platform;

namespace test {
namespace {

class RaycastTest : public PhysicsFixture {
protected:
    // Three thin static plates stacked above the origin, each on its own layer.
    void plates() {
        const int layers[3] = {0, 2, 10}; // Default, Ignore Raycast, Road
        for (int i = 0; i < 3; ++i) {
            auto* o = engine().createObject("Plate" + std::to_string(i));
            o->setLayer(layers[i]);
            o->node().setPosition({0, 3.0f - static_cast<float>(i), 0});
            o->addComponent<BoxCollider>()->setSize({4, 0.1f, 4});
        }
    }
    std::string firstHit(uint32_t mask) {
        RaycastHit hit;
        if (!physics().raycast({0, 10, 0}, {0, -1, 0}, 20, hit, mask)) return "";
        return hit.collider->object()->name();
    }
};

TEST_F(RaycastTest, MasksChooseWhatIsHit) {
    plates();
    struct Case {
        uint32_t mask;
        const char* expect;
    };
    for (Case c :
         {Case{PhysicsWorld::kDefaultMask, "Plate0"}, Case{1u << 2, "Plate1"},
          Case{1u << 10, "Plate2"}, Case{(1u << 2) | (1u << 10), "Plate1"}, Case{1u << 5, ""}})
        EXPECT_EQ(firstHit(c.mask), c.expect) << c.mask;
    // The default mask leaves out "Ignore Raycast" only.
    engine().destroy(engine().findPath("Plate0"));
    runSteps(1);
    EXPECT_EQ(firstHit(PhysicsWorld::kDefaultMask), "Plate2");
}

TEST_F(RaycastTest, HitReportsPointNormalAndDistance) {
    plates();
    RaycastHit hit;
    ASSERT_TRUE(physics().raycast({1, 10, 1}, {0, -2, 0}, 20, hit));
    EXPECT_NEAR(hit.distance, 10 - 3.05f, 1e-3f);
    EXPECT_NEAR(hit.point.y, 3.05f, 1e-3f);
    EXPECT_NEAR(hit.point.x, 1, 1e-4f);
    EXPECT_NEAR(hit.normal.y, 1, 1e-3f);
    EXPECT_FALSE(physics().raycast({1, 10, 1}, {0, -1, 0}, 5, hit)); // too short
    EXPECT_FALSE(physics().raycast({1, 10, 1}, {0, 0, 0}, 50, hit));
    EXPECT_FALSE(physics().raycast({NAN, 10, 1}, {0, -1, 0}, 50, hit));
    EXPECT_TRUE(world.logged("non-finite"));
}

TEST_F(RaycastTest, BodyPartsAndTriggersAreHitAsTheirOwnColliders) {
    Car c = car();
    RaycastHit hit;
    ASSERT_TRUE(physics().raycast({0, 5, 0}, {0, -1, 0}, 10, hit));
    EXPECT_EQ(hit.collider->object()->name(), "Hull");
    EXPECT_EQ(hit.collider->attachedRigidbody(), c.body);
    SceneObject* zone = engine().createObject("Zone");
    zone->node().setPosition({0, 3, 0});
    auto* box = zone->addComponent<BoxCollider>();
    box->setTrigger(true);
    ASSERT_TRUE(physics().raycast({0, 5, 0}, {0, -1, 0}, 10, hit));
    EXPECT_TRUE(hit.collider->isTrigger());
    ASSERT_TRUE(
        physics().raycast({0, 5, 0}, {0, -1, 0}, 10, hit, PhysicsWorld::kDefaultMask, false));
    EXPECT_EQ(hit.collider->object()->name(), "Hull");
}

TEST_F(RaycastTest, MeshSkipsBadTrianglesAndCarriesTheRest) {
    auto* o = engine().createObject("Terrain");
    auto* mesh = o->addComponent<MeshCollider>();
    const std::vector<Vec3> v = {{-5, 0, -5}, {5, 0, -5}, {5, 0, 5}, {-5, 0, 5}, {NAN, 0, 0}};
    // Two good triangles, one with an index out of range, one without area, one non-finite.
    const int kept = mesh->setTriangles(v, {0, 2, 1, 0, 3, 2, 0, 1, 9, 0, 0, 1, 0, 1, 4});
    EXPECT_EQ(kept, 2);
    Rigidbody* b = ball({0, 2, 0});
    runSteps(stepsFor(2));
    EXPECT_NEAR(b->node().position().y, 0.5f, 0.05f);
    EXPECT_TRUE(world.logged("skipped 3 bad triangle"));
    RaycastHit hit;
    ASSERT_TRUE(physics().raycast({2, 5, 1}, {0, -1, 0}, 10, hit));
    EXPECT_EQ(hit.collider, mesh);
}

// Boxes are answered by our own slab test; it must agree with Bullet's convex cast, and hand
// back to Bullet what it cannot answer exactly (inside a box, near the rounded edges).
TEST_F(RaycastTest, BoxesAnsweredDirectlyAgreeWithBullet) {
    auto* o = engine().createObject("Tilted");
    o->node().setPosition({0.3f, 0.5f, -0.2f});
    o->node().setEulerAngles({12, 30, -7});
    o->addComponent<BoxCollider>()->setSize({3, 1, 2});
    Car c = car();
    c.body->node().setPosition({6, 1, 0});
    runSteps(1);
    btCollisionWorld& bw = physics().bulletWorld();
    struct Ray {
        Vec3 from, to;
    };
    const Ray rays[] = {
        {{0, 5, 0}, {0, -5, 0}},       {{0.9f, 4, 0.4f}, {1.1f, -3, -0.6f}},
        {{-6, 0.5f, 0}, {6, 0.5f, 0}}, {{0, 0.5f, -6}, {0.2f, 0.4f, 6}},
        {{0, 0.5f, 0}, {0, 6, 0}},     {{1.4f, 4, 0.9f}, {1.4f, -4, 0.9f}},
        {{-3, 3, -3}, {3, -3, 3}},     {{0, 5, 0}, {0, 2, 0}},
        {{6, 5, 0}, {6, -5, 0}},       {{6.3f, 5, 0.2f}, {5.8f, -5, -0.1f}},
        {{9, 1, 0}, {3, 1, 0}},        {{20, 9, 20}, {21, 9, 21}},
    };
    for (const Ray& r : rays) {
        btCollisionWorld::ClosestRayResultCallback theirs(toBt(r.from), toBt(r.to));
        theirs.m_flags = btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
        bw.rayTest(toBt(r.from), toBt(r.to), theirs);
        btCollisionWorld::ClosestRayResultCallback ours(toBt(r.from), toBt(r.to));
        ours.m_flags = theirs.m_flags;
        castRayThroughWorld(bw, toBt(r.from), toBt(r.to), ours);
        const std::string at = glm::to_string(r.from) + " -> " + glm::to_string(r.to);
        ASSERT_EQ(ours.hasHit(), theirs.hasHit()) << at;
        if (!ours.hasHit()) continue;
        EXPECT_EQ(ours.m_collisionObject, theirs.m_collisionObject) << at;
        const float length = glm::length(r.to - r.from);
        EXPECT_NEAR(ours.m_closestHitFraction * length, theirs.m_closestHitFraction * length, 2e-3f)
            << at;
        EXPECT_GT(fromBt(ours.m_hitNormalWorld).x * fromBt(theirs.m_hitNormalWorld).x +
                      fromBt(ours.m_hitNormalWorld).y * fromBt(theirs.m_hitNormalWorld).y +
                      fromBt(ours.m_hitNormalWorld).z * fromBt(theirs.m_hitNormalWorld).z,
                  0.999f)
            << at;
    }
    // Our own answers and the hand-backs, in the box's space (half extents 1, margin 0.04).
    const btVector3 half(1, 1, 1);
    struct Case {
        btVector3 from, to;
        int expect;
        btScalar fraction;
    };
    for (const Case& k : {Case{{0, 3, 0}, {0, -3, 0}, 1, btScalar(1) / 3},
                          Case{{0, 0, 0}, {0, -3, 0}, -1, 0},         // starts inside
                          Case{{0.99f, 3, 0}, {0.99f, -3, 0}, -1, 0}, // within the rounded edge
                          Case{{2, 3, 0}, {2, -3, 0}, 0, 0},          // parallel, outside
                          Case{{0, 3, 0}, {0, 1.5f, 0}, 0, 0}}) {     // too short
        btScalar fraction = -1;
        btVector3 normal;
        EXPECT_EQ(rayBoxFace(half, btScalar(0.04), k.from, k.to, fraction, normal), k.expect);
        if (k.expect == 1) {
            EXPECT_NEAR(fraction, k.fraction, 1e-6);
            EXPECT_EQ(normal, btVector3(0, 1, 0));
        }
    }
}

} // namespace
} // namespace test

namespace {

class DrawPose : public test::PhysicsFixture {};

// A moving body is drawn between its last two physics steps, never ahead of the last one.
TEST_F(DrawPose, MovingBodiesAreDrawnBetweenSteps) {
    platform::Rigidbody* b = ball({0, 50, 0});
    b->setUseGravity(false);
    b->setVelocity({10, 0, 0});
    engine().frame(0.02f);
    engine().frame(0.02f);
    const float last = b->node().position().x;
    engine().frame(0.01f); // half a step into the next: nothing stepped, drawn half a step back
    const float drawn = b->node().drawMatrix()[3].x;
    EXPECT_NEAR(drawn, last - 0.1f, 0.01f);
    b->moveTo({5, 50, 0}, platform::Quat(1, 0, 0, 0)); // a respawn is drawn where it lands
    engine().frame(0.001f);
    EXPECT_NEAR(b->node().drawMatrix()[3].x, 5, 1e-4);
}

} // namespace
