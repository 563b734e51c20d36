/*
 * Loads one small UI scene into a test world and checks the rectangles and hit areas that come out
 * of its anchors, pivots and rotation. The parameterised test repeats the load at three screen
 * sizes and scales the reference lengths by the expected canvas scale, while the hit test keeps
 * the size a new world starts with. The two measure y from opposite ends: screenRect() down from
 * the top, containsScreenPoint() up from the bottom.
 */
#include "platform/ui/ScreenRect.h"
#include "platform/ui/UiTestScene.h"
#include "support/TestWorld.h"

#include <gtest/gtest.h>

namespace {

using platform::Rect;
using platform::ScreenRect;
using platform::Vec2;

struct LayoutCase {
    Vec2 screen;
    float scale; // expected canvas scale
};

class UiLayoutTest : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(UiLayoutTest, ReferenceLayoutScalesToTheScreen) {
    const LayoutCase c = GetParam();
    test::TestWorld world(false);
    // The scene's Corner names this type, so it is registered before the load.
    world.engine().types().add<PressProbe>("PressProbe");
    world.engine().setScreenSize(c.screen);
    ASSERT_EQ(world.loadSceneJson(kUiTestScene), "");
    const float s = c.scale;
    auto rect = [&](const char* path) {
        return world.find(path)->getComponent<ScreenRect>()->screenRect();
    };
    const Rect bar = rect("HUD/TopBar");
    EXPECT_NEAR(bar.x, 20 * s, 0.01f);
    EXPECT_NEAR(bar.y, 10 * s, 0.01f);
    // The anchors span the full width and sizeDelta takes 40 units off: at 1920 wide and scale 1.5
    // that leaves 1860.
    EXPECT_NEAR(bar.width, c.screen.x - 40 * s, 0.01f);
    EXPECT_NEAR(bar.height, 60 * s, 0.01f);
    const Rect corner = rect("HUD/Corner");
    EXPECT_NEAR(corner.x, 20 * s, 0.01f);
    // The top edge is 20 + 100 units above the bottom, so at 1080 high and scale 1.5 it lies 1080
    // - 180 = 900 from the top.
    EXPECT_NEAR(corner.y, c.screen.y - 120 * s, 0.01f);
    EXPECT_NEAR(corner.width, 200 * s, 0.01f);
    const Rect label = rect("HUD/Corner/Label");
    EXPECT_NEAR(label.x, corner.x, 0.01f);
    EXPECT_NEAR(label.height, corner.height, 0.01f);
    // Turned by 90 degrees: the bounds swap width and height about the screen centre.
    const Rect turned = rect("HUD/Turned");
    EXPECT_NEAR(turned.width, 40 * s, 0.01f);
    EXPECT_NEAR(turned.height, 200 * s, 0.01f);
    EXPECT_NEAR(turned.x + turned.width / 2, c.screen.x / 2, 0.01f);
}

INSTANTIATE_TEST_SUITE_P(ThreeScreens, UiLayoutTest,
                         ::testing::Values(LayoutCase{{1280, 720}, 1.0f},
                                           LayoutCase{{1920, 1080}, 1.5f},
                                           // width ratio 0.625, height ratio 1: geometric mean
                                           LayoutCase{{800, 720}, 0.790569f}));

TEST(UiHitTest, PointsUseBottomLeftOriginAndFollowRotation) {
    test::TestWorld world(false);
    world.engine().types().add<PressProbe>("PressProbe");
    ASSERT_EQ(world.loadSceneJson(kUiTestScene), "");
    auto* corner = world.find("HUD/Corner")->getComponent<ScreenRect>();
    // Corner covers x 20..220, y 20..120 from the bottom.
    struct Probe {
        Vec2 p;
        bool inside;
    } probes[] = {{{21, 21}, true},
                  {{219, 119}, true},
                  {{19, 50}, false},
                  {{100, 121}, false},
                  {{100, 700}, false}};
    for (auto& pr : probes)
        EXPECT_EQ(corner->containsScreenPoint(pr.p), pr.inside) << pr.p.x << "," << pr.p.y;
    // 200 by 40, turned about the centre, covers x 620..660 and y 260..460.
    auto* turned = world.find("HUD/Turned")->getComponent<ScreenRect>();
    EXPECT_TRUE(turned->containsScreenPoint({640, 360 + 90}));  // along the turned long side
    EXPECT_FALSE(turned->containsScreenPoint({640 + 90, 360})); // the unturned long side
}

} // namespace
