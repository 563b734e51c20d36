#include "level/WorldEdge.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/WheelContact.h"
#include "support/TestWorld.h"
#include "vehicle/CarControllerV2.h"

#include <gtest/gtest.h>

using namespace platform;

namespace {

struct WorldEdgeTest : ::testing::Test {
    test::TestWorld world;
    WorldEdge* edge = nullptr;
    Rigidbody* body = nullptr;
    void SetUp() override {
        ASSERT_TRUE(world.loadScene("RideTest"));
        world.step(30);
        edge = world.find("WorldEdge")->getComponent<WorldEdge>();
        body = edge->vehicle.get();
        ASSERT_NE(body, nullptr);
    }
};

// The ride course's guard: a bicycle that gets out of the world (dropped under it, past the
// walls, or with a broken position) is back at its start, at rest; inside, it is left alone.
TEST_F(WorldEdgeTest, PutsTheRiderBackAtTheStartOnlyWhenOutside) {
    const Vec3 start = body->node().position();
    struct Case {
        const char* what;
        Vec3 at;
        bool putBack;
    };
    for (const Case& c :
         {Case{"on the road", {0, 0.4f, 30}, false}, Case{"under the ground", {0, -40, 0}, true},
          Case{"past the east wall", {80, 0.4f, 10}, true}, Case{"far up", {0, 500, 0}, true}}) {
        body->moveTo(c.at, body->node().rotation());
        body->setVelocity({0, c.putBack ? -30.0f : 0.0f, 3});
        const int before = edge->respawns;
        world.step(2);
        EXPECT_EQ(edge->respawns - before, c.putBack ? 1 : 0) << c.what;
        const Vec3 p = body->node().position();
        if (c.putBack) {
            EXPECT_LT(glm::length(p - start), 0.3f) << c.what;
            EXPECT_LT(glm::length(body->velocity()), 1.0f) << c.what;
            for (auto* w : body->object()->getComponentsInChildren<WheelContact>())
                EXPECT_LT(std::abs(w->rpm()), 60.0f) << c.what;
        } else {
            EXPECT_NEAR(p.z, c.at.z, 1.0f) << c.what;
        }
    }
    EXPECT_FALSE(edge->inside({NAN, 0, 0}));
    EXPECT_TRUE(world.logged("left the world"));
}

// The walls at the ground's edge hold a rider who heads off the course.
TEST_F(WorldEdgeTest, WallsStopARiderAtTheGroundsEnd) {
    body->moveTo({0, 0.4f, 84}, body->node().rotation()); // 6 m short of the north end
    CarControllerV2::insctance->gasPedal->OnPointerDown();
    world.stepSeconds(6);
    EXPECT_EQ(edge->respawns, 0);
    EXPECT_LT(body->node().position().z, 90.5f);
    EXPECT_GT(body->node().position().y, -1.0f);
}

} // namespace
