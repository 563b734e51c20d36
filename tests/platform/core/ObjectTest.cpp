#include "support/TestWorld.h"

#include <gtest/gtest.h>

using namespace platform;

namespace {

class Holder : public Behaviour {
public:
    Ref<SceneObject> other;
    Ref<Node> otherNode;
    Ref<Holder> peer;
    static void describe(TypeInfo<Holder>& t) {
        t.field("other", &Holder::other)
            .field("otherNode", &Holder::otherNode)
            .field("peer", &Holder::peer);
    }
};

TEST(Refs, ReadAsNoneOnceTheTargetIsDestroyed) {
    test::TestWorld world(false);
    Engine& e = world.engine();
    SceneObject* a = e.createObject("A");
    SceneObject* b = e.createObject("B");
    auto* h = a->addComponent<Holder>();
    auto* peer = b->addComponent<Holder>();
    h->other = b;
    h->otherNode = &b->node();
    h->peer = peer;
    e.destroy(b);
    EXPECT_TRUE(h->other); // destruction happens at the end of the frame
    world.step(1);
    EXPECT_FALSE(h->other);
    EXPECT_FALSE(h->otherNode);
    EXPECT_FALSE(h->peer);
    // A new object reusing the slot is not mistaken for the old one.
    SceneObject* c = e.createObject("C");
    EXPECT_FALSE(h->other);
    EXPECT_NE(c, nullptr);
}

TEST(Refs, DestroyingOneComponentKeepsItsObject) {
    test::TestWorld world(false);
    SceneObject* a = world.engine().createObject("A");
    auto* h = a->addComponent<Holder>();
    Ref<Holder> ref(h);
    world.engine().destroy(h);
    world.step(1);
    EXPECT_FALSE(ref);
    EXPECT_EQ(a->getComponent<Holder>(), nullptr);
    EXPECT_EQ(world.engine().find("A"), a);
}

TEST(Refs, DelayedDestructionWaitsGameTime) {
    test::TestWorld world(false);
    SceneObject* a = world.engine().createObject("A");
    Ref<SceneObject> ref(a);
    world.engine().destroy(a, 0.5f);
    world.stepSeconds(0.4f);
    EXPECT_TRUE(ref);
    world.stepSeconds(0.2f);
    EXPECT_FALSE(ref);
}

TEST(Nodes, EulerConventionAndHierarchy) {
    // A positive turn about up turns forward toward right.
    Quat q = eulerToQuat({0, 90, 0});
    Vec3 f = q * worldForward();
    EXPECT_NEAR(f.x, 1, 1e-5);
    EXPECT_NEAR(f.z, 0, 1e-5);
    // z first, then x, then y about fixed axes: (30, 40, 50) round-trips.
    Vec3 e = quatToEuler(eulerToQuat({30, 40, 50}));
    EXPECT_NEAR(e.x, 30, 1e-3);
    EXPECT_NEAR(e.y, 40, 1e-3);
    EXPECT_NEAR(e.z, 50, 1e-3);
    Quat composed =
        angleAxis(40, worldUp()) * angleAxis(30, worldRight()) * angleAxis(50, worldForward());
    EXPECT_NEAR(glm::abs(glm::dot(composed, eulerToQuat({30, 40, 50}))), 1, 1e-5);

    test::TestWorld world(false);
    SceneObject* p = world.engine().createObject("P");
    SceneObject* c = world.engine().createObject("C", p);
    p->node().setPosition({1, 0, 0});
    p->node().setEulerAngles({0, 90, 0});
    p->node().setLocalScale({2, 2, 2});
    c->node().setLocalPosition({0, 0, 1});
    Vec3 wp = c->node().position();
    EXPECT_NEAR(wp.x, 3, 1e-5);
    EXPECT_NEAR(wp.z, 0, 1e-5);
    Vec3 back = p->node().inverseTransformPoint(wp);
    EXPECT_NEAR(back.z, 1, 1e-5);
    c->node().setParent(nullptr); // keeps its world pose
    EXPECT_NEAR(c->node().position().x, 3, 1e-5);
    EXPECT_NEAR(c->node().localScale().x, 2, 1e-5);
}

TEST(Math, HelpersAndCurves) {
    EXPECT_EQ(roundHalfEven(2.5f), 2);
    EXPECT_EQ(roundHalfEven(3.5f), 4);
    EXPECT_EQ(roundHalfEven(-2.5f), -2);
    EXPECT_FLOAT_EQ(smoothStepToward(0, 10, 0.25f), 2.5f);
    EXPECT_FLOAT_EQ(smoothStepToward(0, 10, 3.0f), 10.0f); // factor clamped to 1
    Curve c({{0, 0, 0, 0}, {10, 1, 0, 0}});
    EXPECT_FLOAT_EQ(c.evaluate(-5), 0);
    EXPECT_FLOAT_EQ(c.evaluate(5), 0.5f);
    EXPECT_FLOAT_EQ(c.evaluate(50), 1);
    Curve lin = Curve::linear(0, 0, 2, 4);
    EXPECT_NEAR(lin.evaluate(0.5f), 1.0f, 1e-5);
    Random a(7), b(7);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(a.range(0, 100), b.range(0, 100));
    EXPECT_EQ(a.range(5, 5), 5);
}

} // namespace
