#include "PhysicsFixture.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"

#include <algorithm>
#include <string>
#include <vector>

using namespace platform;

namespace test {
namespace {

// Writes every physics event it receives into a shared journal.
class Recorder : public Behaviour {
public:
    std::vector<std::string>* journal = nullptr;
    std::vector<Collision> collisions;
    SceneObject* deactivateOnEnter = nullptr;

    void onTriggerEnter(Collider& other) override {
        note("enter", other);
        if (deactivateOnEnter) deactivateOnEnter->setActive(false);
    }
    void onTriggerStay(Collider& other) override { note("stay", other); }
    void onTriggerExit(Collider& other) override { note("exit", other); }
    void onCollisionEnter(const Collision& c) override {
        collisions.push_back(c);
        if (journal) journal->push_back(object()->name() + " contact " + c.otherObject()->name());
    }

private:
    void note(const char* what, Collider& other) {
        if (journal)
            journal->push_back(object()->name() + " " + what + " " + other.object()->name());
    }
};

class EventsTest : public PhysicsFixture {
protected:
    std::vector<std::string> journal;

    // Leave events of the teardown still land in a live journal.
    void TearDown() override {
        for (SceneObject* o : engine().rootObjects())
            engine().destroy(o);
        runSteps(1);
    }

    Recorder* record(SceneObject* o) {
        auto* r = o->addComponent<Recorder>();
        r->journal = &journal;
        return r;
    }
    SceneObject* zone(Vec3 at, const std::string& name = "Zone") {
        auto* z = engine().createObject(name);
        z->node().setPosition(at);
        auto* box = z->addComponent<BoxCollider>();
        box->setSize({2, 2, 2});
        box->setTrigger(true);
        return z;
    }
    // A ball that glides without gravity along +x at 2 m/s.
    Rigidbody* glider(Vec3 at) {
        Rigidbody* b = ball(at, 0.25f);
        b->setUseGravity(false);
        b->setVelocity({2, 0, 0});
        return b;
    }
    int count(const std::string& line) const {
        return static_cast<int>(std::count(journal.begin(), journal.end(), line));
    }
};

TEST_F(EventsTest, TriggerEntersStaysEveryStepAndLeaves) {
    SceneObject* z = zone({0, 0, 0});
    record(z);
    Rigidbody* b = glider({-3, 0, 0});
    record(b->object());
    runSteps(stepsFor(3));
    EXPECT_EQ(count("Zone enter Ball"), 1);
    EXPECT_EQ(count("Ball enter Zone"), 1);
    EXPECT_EQ(count("Zone exit Ball"), 1);
    // 2.5 m of overlap at 2 m/s is about 62 steps, minus the entering one.
    EXPECT_NEAR(count("Zone stay Ball"), 61, 3);
    std::vector<std::string> zoneSide;
    for (auto& l : journal)
        if (l.rfind("Zone ", 0) == 0) zoneSide.push_back(l);
    ASSERT_GE(zoneSide.size(), 2u);
    EXPECT_EQ(zoneSide.front(), "Zone enter Ball");
    EXPECT_EQ(zoneSide.back(), "Zone exit Ball");
    for (size_t i = 1; i + 1 < zoneSide.size(); ++i)
        EXPECT_EQ(zoneSide[i], "Zone stay Ball");
}

// Many triggers entered and left in one step: each kind of event goes out in the order the
// colliders were made, whatever order a hash map would give.
TEST_F(EventsTest, EventsOfOneStepGoOutByKindThenColliderOrder) {
    Rigidbody* b = ball({0, 0, 0});
    b->setUseGravity(false);
    b->setKinematic(true);
    // Pairs go out by their (lower, higher) collider ids. Ids follow the order of making only in
    // a fresh process (freed slots are reused), so the expected order is worked out from them.
    using Pair = std::pair<std::pair<uint32_t, uint32_t>, std::pair<uint32_t, uint32_t>>;
    const auto idOf = [](const Collider* c) {
        return std::make_pair(c->id().index, c->id().generation);
    };
    const auto ballId = idOf(b->object()->getComponent<Collider>());
    std::vector<std::pair<Pair, std::string>> byPair;
    for (int i = 0; i < 24; ++i) {
        const std::string name = "Zone" + std::to_string(i);
        // Far ones first: the order of making must not be the order of places.
        SceneObject* z = zone({static_cast<float>((i * 7) % 24) * 0.01f, 0, 0}, name);
        record(z);
        const auto zoneId = idOf(z->getComponent<Collider>());
        byPair.push_back({{std::min(ballId, zoneId), std::max(ballId, zoneId)}, name});
    }
    std::sort(byPair.begin(), byPair.end());
    std::vector<std::string> names;
    for (auto& [pair, name] : byPair)
        names.push_back(name);
    runSteps(1);
    std::vector<std::string> enters;
    for (auto& l : journal)
        if (l.find(" enter Ball") != std::string::npos) enters.push_back(l.substr(0, l.find(' ')));
    EXPECT_EQ(enters, names);

    journal.clear();
    b->moveTo({100, 0, 0}, Quat(1, 0, 0, 0));
    runSteps(2);
    std::vector<std::string> exits;
    for (auto& l : journal)
        if (l.find(" exit Ball") != std::string::npos) exits.push_back(l.substr(0, l.find(' ')));
    EXPECT_EQ(exits, names);
}

TEST_F(EventsTest, LeaveIsSentWhenTheOtherSideGoesAway) {
    for (const char* how : {"deactivate", "destroy", "remove collider"}) {
        journal.clear();
        SceneObject* z = zone({0, 0, 0});
        record(z);
        Rigidbody* b = ball({0, 0, 0}, 0.25f);
        b->setUseGravity(false);
        const Ref<SceneObject> ballObject(b->object());
        runSteps(3);
        ASSERT_EQ(count("Zone enter Ball"), 1) << how;
        if (std::string(how) == "deactivate") b->object()->setActive(false);
        if (std::string(how) == "destroy") engine().destroy(b->object());
        if (std::string(how) == "remove collider")
            engine().destroy(b->object()->getComponent<SphereCollider>());
        runSteps(3);
        EXPECT_EQ(count("Zone exit Ball"), 1) << how;
        EXPECT_EQ(journal.back(), "Zone exit Ball") << how;
        engine().destroy(z);
        engine().destroy(ballObject.get()); // null once destroyed above
        runSteps(1);
    }
}

TEST_F(EventsTest, EventsOfAChildColliderAlsoReachTheBodyObject) {
    SceneObject* z = zone({0, 0, 0});
    auto* root = engine().createObject("Rider");
    root->node().setPosition({-3, 0, 0});
    auto* part = engine().createObject("Part", root);
    part->addComponent<SphereCollider>()->setRadius(0.25f);
    auto* body = root->addComponent<Rigidbody>();
    body->setUseGravity(false);
    body->setVelocity({2, 0, 0});
    record(root);
    record(part);
    record(z);
    runSteps(stepsFor(1));
    EXPECT_EQ(count("Rider enter Zone"), 1);
    EXPECT_EQ(count("Part enter Zone"), 1);
    EXPECT_EQ(count("Zone enter Part"), 1); // the other side names the collider's object
}

TEST_F(EventsTest, AnEarlierReceiverCanSilenceTheRest) {
    SceneObject* z = zone({0, 0, 0});
    Rigidbody* b = glider({-3, 0, 0});
    Recorder* a = record(b->object());
    record(b->object());
    a->deactivateOnEnter = b->object(); // the first receiver switches the ball off
    runSteps(stepsFor(3));
    EXPECT_EQ(count("Ball enter Zone"), 1);
    EXPECT_EQ(count("Ball stay Zone"), 0);
    (void)z;
}

TEST_F(EventsTest, ContactEnterCarriesPointsAndRelativeVelocity) {
    ground();
    Recorder* g = record(engine().findPath("Ground/GroundBox"));
    Rigidbody* b = ball({0, 5.5f, 0});
    Recorder* r = record(b->object());
    runSteps(stepsFor(2));
    ASSERT_EQ(r->collisions.size(), 1u);
    ASSERT_EQ(g->collisions.size(), 1u);
    const Collision& c = r->collisions.front();
    // Dropped 5 m: about sqrt(2 g h) = 9.9 m/s on impact.
    EXPECT_NEAR(glm::length(c.relativeVelocity), 9.9f, 0.5f);
    EXPECT_LT(c.relativeVelocity.y, 0);
    ASSERT_FALSE(c.contacts.empty());
    EXPECT_EQ(c.contacts.front().thisCollider, b->object()->getComponent<SphereCollider>());
    EXPECT_EQ(c.otherObject()->name(), "GroundBox");
    EXPECT_GT(c.contacts.front().normal.y, 0.9f); // pointing toward the ball
    const Collision& o = g->collisions.front();
    EXPECT_EQ(o.otherObject(), b->object());
    EXPECT_NEAR(o.relativeVelocity.y, -c.relativeVelocity.y, 1e-4f);
    EXPECT_LT(o.contacts.front().normal.y, -0.9f);
    EXPECT_EQ(o.rigidbody, b);
}

TEST_F(EventsTest, LayersThatDoNotCollidePassThrough) {
    engine().layers().setCollides(0, 8, false);
    ground();
    Rigidbody* b = ball({0, 2, 0});
    b->object()->setLayer(8);
    runSteps(stepsFor(2));
    EXPECT_LT(b->node().position().y, -5);
    engine().layers().setCollides(0, 8, true);
}

} // namespace
} // namespace test
