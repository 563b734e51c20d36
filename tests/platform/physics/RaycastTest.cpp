#include "PhysicsFixture.h"
#include "platform/physics/BulletParts.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/RayQuery.h"

#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include <cmath>
#include <glm/gtx/string_cast.hpp>
#include <random>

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
    // Bullet's own answer to a ray and ours, as the world casts them.
    struct Answers {
        btCollisionWorld::ClosestRayResultCallback bullet, ours;
        std::string at;
        Answers(Vec3 from, Vec3 to)
            : bullet(toBt(from), toBt(to)), ours(toBt(from), toBt(to)),
              at(glm::to_string(from) + " -> " + glm::to_string(to)) {
            bullet.m_flags = ours.m_flags = btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
        }
    };
    Answers askBoth(Vec3 from, Vec3 to) {
        Answers a(from, to);
        btCollisionWorld& bw = physics().bulletWorld();
        bw.rayTest(toBt(from), toBt(to), a.bullet);
        castRayThroughWorld(*static_cast<btDbvtBroadphase*>(bw.getBroadphase()), toBt(from),
                            toBt(to), a.ours);
        return a;
    }
    // The nearest hit that is not a trigger, as a wheel's ray asks.
    struct SolidOnly : btCollisionWorld::ClosestRayResultCallback {
        SolidOnly(const btVector3& from, const btVector3& to) : ClosestRayResultCallback(from, to) {
            m_flags = btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
        }
        bool needsCollision(btBroadphaseProxy* p) const override {
            auto* o = static_cast<const btCollisionObject*>(p->m_clientObject);
            return !(o->getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE);
        }
    };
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
        const Answers a = askBoth(r.from, r.to);
        const auto &ours = a.ours, &theirs = a.bullet;
        const std::string& at = a.at;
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
                          Case{{0, 0, 0}, {0, -3, 0}, 2, 0},          // starts inside
                          Case{{0.99f, 0.99f, 0}, {0, 0, 0}, -1, 0},  // in a rounded corner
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

// Spheres and capsules that a ray passes clear of are misses without asking Bullet; it must
// agree, near them too (where it answers itself).
TEST_F(RaycastTest, RoundShapesPassedClearAgreeWithBullet) {
    auto* tree = engine().createObject("Tree");
    tree->node().setPosition({0, 2, 0});
    auto* trunk = tree->addComponent<CapsuleCollider>();
    trunk->setRadius(0.5f);
    trunk->setHeight(4);
    auto* rock = engine().createObject("Rock");
    rock->node().setPosition({5, 1, 0});
    rock->addComponent<SphereCollider>()->setRadius(1);
    runSteps(1);
    // Past the trunk's side, over its top and past the rock, at 3 cm, 1 cm and 0.5 cm (Bullet's
    // own answer there) and through them.
    for (float gap : {0.03f, 0.01f, 0.005f, -0.05f}) {
        const struct {
            Vec3 from, to;
        } rays[] = {
            {{0.5f + gap, 4, 0}, {0.5f + gap, -1, 0}},
            {{-2, 4.5f + gap, 0}, {2, 4.5f + gap, 0}},
            {{5, 1, -3}, {5, 1, 3}},
            {{3, 2 + gap, 0}, {7, 2 + gap, 0}},
        };
        for (const auto& r : rays) {
            const Answers a = askBoth(r.from, r.to);
            ASSERT_EQ(a.ours.hasHit(), a.bullet.hasHit()) << a.at;
            if (a.ours.hasHit())
                EXPECT_EQ(a.ours.m_closestHitFraction, a.bullet.m_closestHitFraction) << a.at;
        }
    }
}

// A ray that starts inside a trigger (a customer's zone, a cool zone) goes through it to the
// ground, as a visible wheel must: Bullet's convex cast now and then answers a hit at the start.
TEST_F(RaycastTest, RaysFromInsideATriggerFindTheGroundBelow) {
    SceneObject* g = ground();
    auto trigger = [&](const char* name, Vec3 at) {
        SceneObject* o = engine().createObject(name);
        o->node().setPosition(at);
        return o;
    };
    auto* zone = trigger("Zone", {0, 1.5f, 0})->addComponent<BoxCollider>();
    zone->setSize({9, 3, 10});
    auto* customer = trigger("Customer", {20, 1, 0})->addComponent<CapsuleCollider>();
    customer->setRadius(2.5f);
    customer->setHeight(6);
    auto* bubble = trigger("Bubble", {-20, 0.5f, 0})->addComponent<SphereCollider>();
    bubble->setRadius(3);
    for (Collider* c : std::initializer_list<Collider*>{zone, customer, bubble})
        c->setTrigger(true);
    runSteps(1);
    std::mt19937 rng(5);
    std::uniform_real_distribution<float> across(-1.5f, 1.5f), height(0.35f, 1.5f);
    for (Vec3 centre : {Vec3(0, 0, 0), Vec3(20, 0, 0), Vec3(-20, 0, 0)})
        for (int i = 0; i < 40; ++i) {
            const Vec3 o = centre + Vec3(across(rng), height(rng), across(rng));
            RaycastHit hit;
            ASSERT_TRUE(physics().raycast(o, {0, -1, 0}, o.y + 0.1f, hit)) << glm::to_string(o);
            EXPECT_EQ(hit.collider->object(), g->node().child(0)->object()) << glm::to_string(o);
            EXPECT_NEAR(hit.distance, o.y, 1e-4f) << glm::to_string(o);
        }
    // From outside, the trigger is hit as before.
    RaycastHit hit;
    ASSERT_TRUE(physics().raycast({0, 5, 0}, {0, -1, 0}, 10, hit));
    EXPECT_EQ(hit.collider, zone);
}

// The grid of resting objects answers every ray exactly as a walk of Bullet's whole tree does:
// the same object, fraction and normal, among boxes, capsules, spheres, a mesh, triggers and a
// moving body, and after scenery is moved, added and removed.
TEST_F(RaycastTest, SceneryGridAnswersAsTheTreeWalk) {
    std::mt19937 rng(11);
    std::uniform_real_distribution<float> u(-1, 1);
    ground();
    std::vector<SceneObject*> scenery;
    for (int i = 0; i < 60; ++i) {
        SceneObject* o = engine().createObject("Scenery" + std::to_string(i));
        o->node().setPosition({u(rng) * 60, 0.2f + u(rng) * 0.2f, u(rng) * 60});
        o->node().setEulerAngles({u(rng) * 20, u(rng) * 180, u(rng) * 20});
        if (i % 3 == 0) {
            o->addComponent<BoxCollider>()->setSize({1 + u(rng), 0.6f + u(rng) * 0.5f, 2});
        } else if (i % 3 == 1) {
            auto* c = o->addComponent<CapsuleCollider>();
            c->setRadius(0.4f);
            c->setHeight(3);
        } else {
            o->addComponent<SphereCollider>()->setRadius(0.7f);
        }
        if (i % 10 == 9) o->getComponent<Collider>()->setTrigger(true);
        scenery.push_back(o);
    }
    auto* ramp = engine().createObject("Ramp")->addComponent<MeshCollider>();
    ramp->setTriangles({{-5, 0, 30}, {5, 0, 30}, {5, 2, 40}, {-5, 2, 40}}, {0, 2, 1, 0, 3, 2});
    Car c = car();
    c.body->node().setPosition({3, 1, 3});
    runSteps(2);
    btCollisionWorld& bw = physics().bulletWorld();
    auto& broadphase = *static_cast<btDbvtBroadphase*>(bw.getBroadphase());
    WorldRays rays(bw);
    std::vector<Vec3> targets; // where rays must look besides anywhere
    auto compare = [&](const char* when) {
        std::uniform_real_distribution<float> len(0.3f, 2.5f);
        for (int i = 0; i < 3000; ++i) {
            // Mostly short rays straight down, as wheels cast; some long and slanted ones.
            Vec3 from(u(rng) * 65, 1.5f + u(rng), u(rng) * 65);
            if (!targets.empty() && i % 4 == 0) {
                from = targets[static_cast<size_t>(i / 4) % targets.size()];
                from += Vec3(u(rng) * 0.3f, 1.5f, u(rng) * 0.3f);
            }
            const Vec3 dir =
                i % 10 == 0 ? glm::normalize(Vec3(u(rng), -1, u(rng))) : Vec3(0, -1, 0);
            const Vec3 to = from + dir * (i % 50 == 0 ? 80.0f : len(rng));
            btCollisionWorld::ClosestRayResultCallback walked(toBt(from), toBt(to));
            walked.m_flags = btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
            castRayThroughWorld(broadphase, toBt(from), toBt(to), walked);
            btCollisionWorld::ClosestRayResultCallback grid(toBt(from), toBt(to));
            grid.m_flags = walked.m_flags;
            rays.cast(toBt(from), toBt(to), grid);
            const std::string at =
                std::string(when) + " " + glm::to_string(from) + " -> " + glm::to_string(to);
            ASSERT_EQ(grid.hasHit(), walked.hasHit()) << at;
            if (!grid.hasHit()) continue;
            ASSERT_EQ(grid.m_collisionObject, walked.m_collisionObject) << at;
            EXPECT_EQ(grid.m_closestHitFraction, walked.m_closestHitFraction) << at;
            EXPECT_EQ(grid.m_hitNormalWorld, walked.m_hitNormalWorld) << at;
            // The same segment again, asked with another filter, is answered from the hits
            // the first cast kept.
            SolidOnly solidWalked(toBt(from), toBt(to)), solidGrid(toBt(from), toBt(to));
            castRayThroughWorld(broadphase, toBt(from), toBt(to), solidWalked);
            rays.cast(toBt(from), toBt(to), solidGrid);
            ASSERT_EQ(solidGrid.m_collisionObject, solidWalked.m_collisionObject) << at;
            EXPECT_EQ(solidGrid.m_closestHitFraction, solidWalked.m_closestHitFraction) << at;
        }
    };
    const uint64_t reuses = rays.reuses();
    compare("built");
    EXPECT_GT(rays.reuses(), reuses);
    // Moved scenery is tracked without a rebuild; added and removed scenery rebuilds.
    for (int i = 0; i < 5; ++i) {
        SceneObject* o = scenery[static_cast<size_t>(i * 7)];
        o->node().setPosition({u(rng) * 60, 0.3f, u(rng) * 60});
        targets.push_back(o->node().position());
        runSteps(1);
        auto* obj = bw.getCollisionObjectArray()[0];
        for (int k = 0; k < bw.getCollisionObjectArray().size(); ++k)
            if (bw.getCollisionObjectArray()[k]->getUserPointer() == o->getComponent<Collider>())
                obj = bw.getCollisionObjectArray()[k];
        rays.moved(obj);
    }
    const uint64_t builds = rays.rebuilds();
    compare("moved");
    EXPECT_EQ(rays.rebuilds(), builds);
    targets.push_back(scenery[1]->node().position());
    engine().destroy(scenery[1]);
    SceneObject* late = engine().createObject("Late");
    late->node().setPosition({-40, 0, 25});
    late->addComponent<BoxCollider>()->setSize({3, 1, 3});
    targets.push_back(late->node().position());
    runSteps(1);
    rays.invalidate();
    compare("changed");
}

// A kept segment is forgotten when a resting object moves onto it or off it, and kept when one
// moves elsewhere.
TEST_F(RaycastTest, KeptSegmentsForgetOnlyWhatAMoveCouldChange) {
    ground();
    auto post = [&](const char* name, Vec3 at) {
        SceneObject* o = engine().createObject(name);
        o->node().setPosition(at);
        o->addComponent<BoxCollider>()->setSize({1, 1, 1});
        return o;
    };
    SceneObject* near = post("Near", {10, 0.5f, 0});
    SceneObject* far = post("Far", {-30, 0.5f, 0});
    runSteps(1);
    btCollisionWorld& bw = physics().bulletWorld();
    WorldRays rays(bw);
    auto objectOf = [&](SceneObject* o) {
        for (int k = 0; k < bw.getCollisionObjectArray().size(); ++k)
            if (bw.getCollisionObjectArray()[k]->getUserPointer() == o->getComponent<Collider>())
                return bw.getCollisionObjectArray()[k];
        return static_cast<btCollisionObject*>(nullptr);
    };
    auto moveTo = [&](SceneObject* o, Vec3 at) {
        btCollisionObject* obj = objectOf(o);
        obj->getWorldTransform().setOrigin(toBt(at));
        bw.updateSingleAabb(obj);
        rays.moved(obj);
    };
    const btVector3 from(0, 2, 0), to(0, -0.5f, 0);
    auto hitName = [&] {
        btCollisionWorld::ClosestRayResultCallback r(from, to);
        r.m_flags = btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
        rays.cast(from, to, r);
        auto* c =
            r.hasHit() ? static_cast<Collider*>(r.m_collisionObject->getUserPointer()) : nullptr;
        return c ? c->object()->name() : std::string();
    };
    ASSERT_EQ(hitName(), "GroundBox");
    const struct {
        SceneObject* moved;
        Vec3 to;
        const char* expect;
        bool reused;
    } cases[] = {
        {near, {0, 0.5f, 0}, "Near", false},       // onto the segment
        {far, {-20, 0.5f, 5}, "Near", true},       // elsewhere: the kept hits stand
        {near, {10, 0.5f, 0}, "GroundBox", false}, // off it again
    };
    for (const auto& c : cases) {
        moveTo(c.moved, c.to);
        const uint64_t before = rays.reuses();
        EXPECT_EQ(hitName(), c.expect) << c.moved->name();
        EXPECT_EQ(rays.reuses() > before, c.reused) << c.moved->name();
    }
}

// The world's own rays see scenery as it is now: moved, added and removed.
TEST_F(RaycastTest, RaysSeeSceneryMovedAddedAndRemoved) {
    plates();
    for (float x : {-40.0f, 40.0f}) { // the scenery spans many cells
        SceneObject* post = engine().createObject("Post");
        post->node().setPosition({x, 0, 40});
        post->addComponent<BoxCollider>();
    }
    auto firstHitAt = [&](float x) {
        RaycastHit hit;
        if (!physics().raycast({x, 10, 0}, {0, -1, 0}, 20, hit)) return std::string();
        return hit.collider->object()->name();
    };
    ASSERT_EQ(firstHitAt(0), "Plate0");
    engine().findPath("Plate0")->node().setPosition({30, 3, 0});
    runSteps(1);
    EXPECT_EQ(firstHitAt(0), "Plate2"); // Plate1 is left out of rays
    EXPECT_EQ(firstHitAt(30), "Plate0");
    engine().createObject("Roof")->addComponent<BoxCollider>()->setSize({1, 1, 1});
    engine().findPath("Roof")->node().setPosition({30, 5, 0});
    EXPECT_EQ(firstHitAt(30), "Roof"); // a ray brings the world up to date first
    engine().destroy(engine().findPath("Roof"));
    runSteps(1);
    EXPECT_EQ(firstHitAt(30), "Plate0");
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
