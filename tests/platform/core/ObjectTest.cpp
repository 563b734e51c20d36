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
        t.CC_FIELD(Holder, other).CC_FIELD(Holder, otherNode).CC_FIELD(Holder, peer);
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

// A second base that is not a component, as pointer handlers are.
class Pokeable {
public:
    virtual ~Pokeable() = default;
    int pokes = 0;
};
class Poked : public Behaviour, public Pokeable {
public:
    int own = 7;
};
class Plain : public Component {};

TEST(Components, LookupByClassByBaseAndBySecondBase) {
    test::TestWorld world(false);
    Engine& e = world.engine();
    SceneObject* a = e.createObject("A");
    SceneObject* b = e.createObject("B");
    auto* plainA = a->addComponent<Plain>();
    auto* pokedA = a->addComponent<Poked>();
    auto* pokedB = b->addComponent<Poked>();
    // Asked twice: the second answer comes from what the first worked out.
    for (int round = 0; round < 2; ++round) {
        EXPECT_EQ(a->getComponent<Poked>(), pokedA);
        EXPECT_EQ(b->getComponent<Poked>(), pokedB);
        EXPECT_EQ(a->getComponent<Pokeable>(), static_cast<Pokeable*>(pokedA));
        EXPECT_EQ(b->getComponent<Pokeable>(), static_cast<Pokeable*>(pokedB));
        EXPECT_EQ(a->getComponent<Behaviour>(), pokedA); // Plain is not a behaviour
        EXPECT_EQ(a->getComponent<Component>(), plainA);
        EXPECT_EQ(b->getComponent<Plain>(), nullptr);
        EXPECT_EQ(a->getComponents<Pokeable>().size(), 1u);
    }
    EXPECT_EQ(b->getComponent<Pokeable>()->pokes, 0);
    EXPECT_EQ(b->getComponent<Poked>()->own, 7);
    // One asked to go is no longer found, though it lives to the end of the frame.
    e.destroy(pokedA);
    EXPECT_EQ(a->getComponent<Pokeable>(), nullptr);
    EXPECT_EQ(a->getComponent<Behaviour>(), nullptr);
}

// Looks for a component below it while waking, before the walk has reached the children.
class FindsChildOnAwake : public Behaviour {
public:
    bool found = false;
    void awake() override { found = object()->getComponentInChildren<Plain>() != nullptr; }
};

TEST(Hierarchy, ActiveInHierarchyFollowsEveryFlagAndParentChange) {
    test::TestWorld world(false);
    Engine& e = world.engine();
    SceneObject* root = e.createObject("Root");
    SceneObject* mid = e.createObject("Mid", root);
    SceneObject* leaf = e.createObject("Leaf", mid);
    SceneObject* off = e.createObject("Off");
    off->setActive(false);
    auto states = [&] {
        return std::vector<bool>{root->activeInHierarchy(), mid->activeInHierarchy(),
                                 leaf->activeInHierarchy()};
    };
    using V = std::vector<bool>;
    EXPECT_EQ(states(), (V{true, true, true}));
    root->setActive(false);
    EXPECT_EQ(states(), (V{false, false, false}));
    leaf->setActive(false); // its own flag, while an ancestor is off
    root->setActive(true);
    EXPECT_EQ(states(), (V{true, true, false}));
    leaf->setActive(true);
    mid->node().setParent(&off->node()); // under an inactive object
    EXPECT_EQ(states(), (V{true, false, false}));
    mid->node().setParent(nullptr); // a root again
    EXPECT_EQ(states(), (V{true, true, true}));
    // An object built under an inactive one, and one whose child wakes it.
    SceneObject* late = e.createObject("Late", off);
    EXPECT_FALSE(late->activeInHierarchy());
    ASSERT_EQ(world.loadSceneJson(R"({"objects": [
        {"name": "P", "active": false, "children": [{"name": "C"}]}]})"),
              "");
    SceneObject* p = world.find("P");
    SceneObject* c = world.find("P/C");
    ASSERT_TRUE(p && c);
    EXPECT_FALSE(c->activeInHierarchy());
    auto* finder = p->addComponent<FindsChildOnAwake>();
    c->addComponent<Plain>();
    p->setActive(true);
    EXPECT_TRUE(c->activeInHierarchy());
    EXPECT_TRUE(finder->found);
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
