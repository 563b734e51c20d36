#include "game/Autopilot.h"
#include "game/AutopilotModule.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "support/TestWorld.h"
#include "vehicle/CarControllerV2.h"

#include <gtest/gtest.h>

using namespace platform;

namespace {

// A delivery point without a level around it: served (and switched off) when the bicycle is
// inside below 2 m/s, as a level's points are.
class StopHere : public Behaviour {
public:
    static inline int served = 0;
    void onTriggerStay(Collider& other) override {
        Rigidbody* b = other.attachedRigidbody();
        if (!b || glm::length(b->velocity()) >= 2) return;
        ++served;
        object()->setActive(false);
    }
};

// Ground, an L of road with its graph, three points and a tree standing on the way.
const char* kCourse = R"({"objects": [
  {"name": "Ground", "position": [0, -0.5, 20], "components": [
      {"type": "BoxCollider", "size": [120, 1, 120]}]},
  {"name": "Roads", "components": [{"type": "RoadGraph",
      "nodes": [[0, 0, 0], [0, 0, 30], [0, 0, 40], [20, 0, 40], [30, 0, 40], [30, 0, 10],
                [1.6, 0, 30], [20, 0, 41.6], [28.4, 0, 10]],
      "edges": [[0, 1], [1, 2], [2, 3], [3, 4], [4, 5], [1, 6], [3, 7], [5, 8]]}]},
  {"name": "P1", "tag": "DeliverPoint", "position": [1.6, 0, 30], "components": [
      {"type": "CapsuleCollider", "isTrigger": true, "radius": 1.9, "height": 6},
      {"type": "StopHere"}]},
  {"name": "P2", "tag": "DeliverPoint", "position": [20, 0, 41.6], "components": [
      {"type": "CapsuleCollider", "isTrigger": true, "radius": 1.9, "height": 6},
      {"type": "StopHere"}]},
  {"name": "P3", "tag": "DeliverPoint", "position": [28.4, 0, 10], "components": [
      {"type": "CapsuleCollider", "isTrigger": true, "radius": 1.9, "height": 6},
      {"type": "StopHere"}]},
  {"name": "Tree", "tag": "Tree", "position": [0.3, 0, 15], "components": [
      {"type": "CapsuleCollider", "radius": 0.28, "height": 3, "center": [0, 1.5, 0]}]},
  {"prefab": "Bicycle", "name": "Player1", "position": [0, 0.4, 0], "overrides": {
      "#CarControllerV2": {"gasPedal": "RideControls/gasPedal",
        "brakePedal": "RideControls/brakePedal", "leftArrow": "RideControls/leftArrow",
        "rightArrow": "RideControls/rightArrow", "handBrakeGui": "RideControls/handBrakeGui"}}},
  {"prefab": "RideControls", "name": "RideControls"}]})";

} // namespace

TEST(AutopilotRide, ServesEveryPointOfACourseAndMissesTheTree) {
    test::TestWorld world;
    world.engine().types().add<StopHere>("StopHere");
    world.engine().addModule<AutopilotModule>();
    StopHere::served = 0;
    ASSERT_EQ(world.loadSceneJson(kCourse), "");
    const Vec3 tree(0.3f, 0, 15);
    float closest = 1e9f;
    for (int frame = 0; frame < 60 * 60 && StopHere::served < 3; ++frame) {
        world.step();
        const Vec3 p = world.find("Player1")->node().position();
        closest = std::min(closest, glm::length(Vec2(p.x - tree.x, p.z - tree.z)));
    }
    EXPECT_EQ(StopHere::served, 3);
    // Trunk and bicycle are about 0.6 m apart when they touch.
    EXPECT_GT(closest, 0.9f);
    EXPECT_LT(world.engine().time().time, 40);
}

// Edges that name no node are left out of the graph for the autopilot too: it rides the rest
// of the roads, or, with no nodes at all, rides without them; it never reads past the nodes.
TEST(AutopilotRide, EdgesToMissingNodesAreNeverRidden) {
    const std::string course = kCourse;
    const std::string goodEdges =
        R"("edges": [[0, 1], [1, 2], [2, 3], [3, 4], [4, 5], [1, 6], [3, 7], [5, 8]])";
    const std::string nodesStart = R"("nodes": [[0, 0, 0])";
    ASSERT_NE(course.find(goodEdges), std::string::npos);
    struct Case {
        const char* name;
        std::string scene;
        int served;
    } cases[] = {
        {"extra edges past the nodes",
         std::string(course).replace(course.find(goodEdges), goodEdges.size(),
                                     R"("edges": [[0, 900], [0, 1], [1, 2], [2, 3], [3, 4],
                                        [4, 5], [1, 6], [3, 7], [5, 8], [-1, 2], [77, 78]])"),
         3},
        {"edges and no nodes",
         std::string(course).replace(course.find(nodesStart),
                                     course.find(goodEdges) - course.find(nodesStart),
                                     R"("nodes": [], )"),
         -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::TestWorld world;
        world.engine().types().add<StopHere>("StopHere");
        world.engine().addModule<AutopilotModule>();
        StopHere::served = 0;
        ASSERT_EQ(world.loadSceneJson(c.scene), "");
        EXPECT_TRUE(world.logged("left out"));
        for (int frame = 0; frame < 60 * 60 && StopHere::served < 3; ++frame)
            world.step();
        if (c.served >= 0) EXPECT_EQ(StopHere::served, c.served);
    }
}
