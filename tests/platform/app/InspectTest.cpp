#include "platform/app/Inspect.h"
#include "platform/ui/UiTestScene.h"
#include "support/TestWorld.h"

#include <gtest/gtest.h>

namespace {

TEST(Inspect, OnScreenElementGivesItsPixelRectTextsAndFlags) {
    test::TestWorld world{false};
    world.engine().types().add<PressProbe>("PressProbe");
    ASSERT_EQ(world.loadSceneJson(kUiTestScene), "");
    // 200 x 100 reference pixels, 20 from the left and bottom edges of a 1280 x 720 screen.
    nlohmann::json j = platform::inspectObject(world.engine(), "Corner");
    EXPECT_EQ(j["screenRect"], nlohmann::json::parse("[20, 600, 200, 100]"));
    EXPECT_EQ(j["texts"], nlohmann::json::parse(R"(["Go"])"));
    EXPECT_EQ(j["components"]["Image"]["enabled"], true);
    EXPECT_EQ(j["components"]["Image"]["fillAmount"], 1);

    // Twice the reference size scales the rectangle with it; a hidden element still answers.
    world.engine().setScreenSize({2560, 1440});
    world.find("HUD/Corner")->setActive(false);
    j = platform::inspectObject(world.engine(), "Corner");
    EXPECT_EQ(j["active"], false);
    EXPECT_EQ(j["screenRect"], nlohmann::json::parse("[40, 1200, 400, 200]"));

    EXPECT_TRUE(platform::inspectObject(world.engine(), "Nowhere").contains("error"));
    EXPECT_FALSE(platform::inspectObject(world.engine(), "HUD").contains("error"));
}

} // namespace
