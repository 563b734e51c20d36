#include "platform/core/Engine.h"
#include "platform/input/Input.h"
#include "platform/input/KeyBinding.h"
#include "platform/ui/Button.h"
#include "platform/ui/UiModule.h"
#include "platform/ui/UiTestScene.h"
#include "support/TestWorld.h"

#include <gtest/gtest.h>

namespace {

using platform::TouchPhase;
using platform::Vec2;

class PointerEventTest : public ::testing::Test {
protected:
    void SetUp() override {
        world.engine().types().add<PressProbe>("PressProbe");
        ASSERT_EQ(world.loadSceneJson(kUiTestScene), "");
        probe = world.find("HUD/Corner")->getComponent<PressProbe>();
        button = world.find("HUD/Corner")->getComponent<platform::Button>();
        button->addListener([this] { ++clicks; });
    }
    void touch(int id, Vec2 p, TouchPhase phase) {
        input.touchEvent(id, p, phase);
        world.step();
    }
    test::TestWorld world{false};
    platform::Input& input = *world.engine().module<platform::Input>();
    PressProbe* probe = nullptr;
    platform::Button* button = nullptr;
    int clicks = 0;
    const Vec2 inside{100, 60}, outside{600, 400};
};

TEST_F(PointerEventTest, PressOnElementThenReleaseOnItClicks) {
    touch(1, inside, TouchPhase::Began);
    EXPECT_EQ(probe->downs, std::vector<int>{1});
    EXPECT_TRUE(button->pressed());
    touch(1, inside, TouchPhase::Ended);
    EXPECT_EQ(probe->ups, std::vector<int>{1});
    EXPECT_FALSE(button->pressed());
    EXPECT_EQ(clicks, 1);
}

TEST_F(PointerEventTest, ReleaseElsewhereStillSendsUpButNoClick) {
    touch(2, inside, TouchPhase::Began);
    touch(2, outside, TouchPhase::Moved);
    touch(2, outside, TouchPhase::Ended);
    EXPECT_EQ(probe->downs.size(), 1u);
    EXPECT_EQ(probe->ups, std::vector<int>{2});
    EXPECT_EQ(clicks, 0);
}

TEST_F(PointerEventTest, PressBegunElsewhereAndSlidOnDoesNothing) {
    touch(3, outside, TouchPhase::Began);
    touch(3, inside, TouchPhase::Moved);
    touch(3, inside, TouchPhase::Ended);
    EXPECT_TRUE(probe->downs.empty());
    EXPECT_TRUE(probe->ups.empty());
    EXPECT_EQ(clicks, 0);
}

TEST_F(PointerEventTest, CancelledTouchReleasesWithoutClick) {
    touch(4, inside, TouchPhase::Began);
    touch(4, inside, TouchPhase::Cancelled);
    EXPECT_EQ(probe->ups, std::vector<int>{4});
    EXPECT_EQ(clicks, 0);
}

TEST_F(PointerEventTest, HiddenElementTakesNoPress) {
    world.find("HUD/Corner")->setActive(false);
    touch(1, inside, TouchPhase::Began);
    EXPECT_TRUE(probe->downs.empty());
}

TEST_F(PointerEventTest, KeyBindingPressesAndReleasesItsElement) {
    auto* kb = world.find("HUD/Corner")->addComponent<platform::KeyBinding>();
    kb->keys = {"left", "a"};
    input.keyEvent("left", true);
    world.step();
    EXPECT_EQ(probe->downs.size(), 1u);
    input.keyEvent("a", true);
    input.keyEvent("left", false);
    world.step(2);
    EXPECT_TRUE(probe->ups.empty()); // "a" still holds it
    input.keyEvent("a", false);
    world.step(2);
    EXPECT_EQ(probe->ups.size(), 1u);
    EXPECT_EQ(clicks, 1);
}

TEST_F(PointerEventTest, ScriptedPressFindsTheElementByName) {
    platform::ScriptEvent press;
    press.kind = platform::ScriptEvent::Kind::Press;
    press.name = "Corner";
    input.apply(press);
    world.step();
    EXPECT_EQ(probe->downs.size(), 1u);
    press.kind = platform::ScriptEvent::Kind::Release;
    input.apply(press);
    world.step();
    EXPECT_EQ(clicks, 1);
    press.name = "Nowhere";
    input.apply(press);
    EXPECT_TRUE(world.logged("no on-screen element named 'Nowhere'"));
}

} // namespace
