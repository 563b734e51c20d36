#include "platform/render/RenderModule.h"
#include "platform/core/Engine.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/ui/UiModule.h"
#include "support/TestWorld.h"

#include <gtest/gtest.h>

namespace {

TEST(RenderModule, CameraKeepsPlusXOnTheRight) {
    test::TestWorld world(false);
    ASSERT_EQ(world.loadSceneJson(R"({"objects": [
      {"name": "Cam", "tag": "MainCamera", "position": [0, 0, -10], "components": [{"type": "Camera"}]},
      {"name": "Right", "position": [3, 0, 0], "components": [{"type": "MeshRenderer"}]}]})"),
              "");
    auto* r = world.engine().module<platform::RenderModule>();
    static_cast<platform::NullBackend&>(r->backend()).keepFrames = true;
    world.step();
    const platform::Vec3 s = r->worldToScreen({3, 0, 0}, {1280, 720});
    EXPECT_GT(s.x, 640);
    EXPECT_NEAR(s.y, 360, 0.5f);
    EXPECT_NEAR(s.z, 10, 1e-3f);
    EXPECT_GT(r->worldToScreen({0, 2, 0}, {1280, 720}).y, 360); // up is up (origin bottom-left)
    EXPECT_EQ(r->lastFrame().opaque.size(), 1u);
}

TEST(RenderModule, LampsBeyondEightAndSwitchedOffOnesAreLeftOut) {
    test::TestWorld world(false);
    std::string objs =
        R"({"name": "Cam", "tag": "MainCamera", "components": [{"type": "Camera"}]})";
    for (int i = 0; i < 10; ++i)
        objs += R"(, {"name": "L)" + std::to_string(i) + R"(", "position": [)" + std::to_string(i) +
                R"(, 0, 0], "components": [{"type": "Light", "range": 2}]})";
    ASSERT_EQ(world.loadSceneJson(R"({"objects": [)" + objs + "]}"), "");
    world.find("L0")->getComponent<platform::Light>()->setEnabled(false);
    world.step();
    const auto& lamps = world.engine().module<platform::RenderModule>()->lastFrame().lamps;
    ASSERT_EQ(lamps.size(), 8u);
    for (const auto& l : lamps)
        EXPECT_GT(l.position.x, 0.5f); // L0 (at x 0) is off
}

TEST(RenderModule, ParticlesBurstLiveAndStop) {
    test::TestWorld world(false);
    ASSERT_EQ(world.loadSceneJson(R"({"objects": [{"name": "P", "components": [
      {"type": "ParticleSystem", "rate": 0, "bursts": [[0, 12]], "lifetime": 0.5, "loop": false,
       "duration": 0.2}]}]})"),
              "");
    auto* ps = world.find("P")->getComponent<platform::ParticleSystem>();
    EXPECT_EQ(ps->particles().size(), 12u);
    world.stepSeconds(0.3f);
    EXPECT_FALSE(ps->isPlaying());
    world.stepSeconds(0.6f);
    EXPECT_TRUE(ps->particles().empty());
    ps->Play();
    world.step();
    EXPECT_TRUE(ps->isPlaying());
    EXPECT_EQ(ps->particles().size(), 12u);
}

TEST(RenderModule, MissingPicturesAndShapesAreLoggedAndDrawnAsPlaceholders) {
    test::TestWorld world(false);
    ASSERT_EQ(world.loadSceneJson(R"({"objects": [
      {"name": "Cam", "tag": "MainCamera", "components": [{"type": "Camera"}]},
      {"name": "Odd", "position": [0, 0, 5], "components": [{"type": "MeshRenderer", "shape": "blob",
        "materials": [{"texture": "NoSuchTexture"}]}]},
      {"name": "HUD", "components": [{"type": "Canvas"}, {"type": "ScreenRect"}], "children": [
        {"name": "Pic", "components": [{"type": "ScreenRect"}, {"type": "Image", "sprite": "NoSuchSprite"}]}]}]})"),
              "");
    auto* ui = world.engine().module<platform::UiModule>();
    auto* render = world.engine().module<platform::RenderModule>();
    static_cast<platform::NullBackend&>(render->backend()).keepFrames = true;
    world.step(3);
    EXPECT_TRUE(world.logged("unknown shape 'blob'"));
    EXPECT_TRUE(world.logged("NoSuchTexture"));
    EXPECT_TRUE(world.logged("NoSuchSprite"));
    ASSERT_EQ(ui->lastBatches().size(), 1u);
    EXPECT_EQ(ui->lastBatches()[0].texture, &render->placeholderTexture());
}

} // namespace
