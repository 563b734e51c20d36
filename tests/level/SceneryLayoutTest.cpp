// What the rider sees of the shipped levels: painted discs clear of the road, the kiosk sign
// reading the right way round from its zone, and the task banner over no beacon.
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderBackend.h"
#include "platform/render/RenderModule.h"
#include "platform/ui/Image.h"
#include "platform/ui/ScreenRect.h"
#include "support/TestWorld.h"

#include <gtest/gtest.h>

using namespace platform;

namespace {

float bottomOf(SceneObject& o) {
    return o.node().position().y - o.getComponent<MeshRenderer>()->size.y * 0.5f;
}
float topOf(SceneObject& o) {
    return o.node().position().y + o.getComponent<MeshRenderer>()->size.y * 0.5f;
}

} // namespace

// A see-through disc shows its lower face: lying on the road it flickers in stripes with it.
TEST(SceneryLayout, DeliveryDiscsFloatClearOfTheRoadAndItsDashes) {
    test::TestWorld world;
    ASSERT_TRUE(world.loadScene("Level1"));
    float roadTop = -1e9f;
    int discs = 0;
    for (const auto& o : world.engine().objects()) {
        if (!o || !o->getComponent<MeshRenderer>()) continue;
        const std::string& n = o->name();
        if (n.starts_with("Road") || n.starts_with("Dash")) roadTop = std::max(roadTop, topOf(*o));
    }
    ASSERT_GT(roadTop, -1e8f);
    for (const auto& o : world.engine().objects())
        if (o && o->name() == "Disc" && o->getComponent<MeshRenderer>()) {
            ++discs;
            EXPECT_GE(bottomOf(*o) - roadTop, 0.01f) << o->path();
        }
    EXPECT_GE(discs, 3);
}

// The sign stands on the kiosk's side toward its zone, in front of its board, reading left to
// right for a rider in the zone (text runs along its node's right; it reads so for a viewer
// looking along the node's forward).
TEST(SceneryLayout, TheKioskSignReadsFromItsZone) {
    test::TestWorld world;
    ASSERT_TRUE(world.loadScene("Level1"));
    SceneObject* zone = world.find("CoolZone1");
    ASSERT_NE(zone, nullptr);
    SceneObject* text = world.find("CoolZone1/Kiosk/SignText");
    SceneObject* board = world.find("CoolZone1/Kiosk/Sign");
    ASSERT_TRUE(text && board);
    const Vec3 rider = zone->node().position() + Vec3(0, 1.5f, 0);
    EXPECT_LT(glm::dot(rider - text->node().position(), text->node().forward()), 0)
        << "seen from behind: mirrored";
    EXPECT_LT(glm::length(rider - text->node().position()),
              glm::length(rider - board->node().position()))
        << "behind its board";
}

// The task banner shows for the first seconds of a level; no beacon ahead is under it then.
TEST(SceneryLayout, TheTaskBannerHidesNoBeacon) {
    for (const char* level : {"Level1", "Level2", "Level5"}) {
        SCOPED_TRACE(level);
        test::TestWorld world;
        ASSERT_TRUE(world.loadScene(level));
        auto* render = world.engine().module<RenderModule>();
        static_cast<NullBackend&>(render->backend()).keepFrames = true;
        const Vec2 screen = world.engine().screenSize();
        auto* banner = world.find("LevelKit/inGame/TaskBG")->getComponent<Image>();
        int seen = 0;
        for (int frame = 0; frame < 270 && banner->enabled(); frame += 15) {
            world.step(15);
            const Rect r = banner->getComponent<ScreenRect>()->screenRect(); // top-left origin
            for (const auto& o : world.engine().objects()) {
                if (!o || o->name() != "Beacon" || !o->activeInHierarchy()) continue;
                const Vec3 s = render->worldToScreen(o->node().position(), screen);
                if (s.z <= 0 || s.x < 0 || s.x > screen.x || s.y < 0 || s.y > screen.y) continue;
                ++seen;
                EXPECT_FALSE(r.contains({s.x, screen.y - s.y}))
                    << o->path() << " at frame " << frame;
            }
        }
        EXPECT_GT(seen, 0) << "no beacon in sight to check";
        // Nor does it lie over a ride control.
        const Rect r = banner->getComponent<ScreenRect>()->screenRect();
        for (const char* control :
             {"gasPedal", "brakePedal", "leftArrow", "rightArrow", "handBrakeGui"}) {
            const Rect c = world.find(std::string("RideControls/") + control)
                               ->getComponent<ScreenRect>()
                               ->screenRect();
            const bool apart = c.x >= r.x + r.width || r.x >= c.x + c.width ||
                               c.y >= r.y + r.height || r.y >= c.y + c.height;
            EXPECT_TRUE(apart) << control;
        }
    }
}
