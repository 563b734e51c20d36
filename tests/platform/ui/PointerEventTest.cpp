/*
 * Sends touches, keys and scripted presses into the input module and checks what reaches one
 * on-screen element. HUD/Corner carries both a PressProbe, which notes the pointer ids of presses
 * and releases, and a Button, whose listener counts clicks. The two are compared throughout, since
 * a release must always follow a press while a click needs more than that.
 */
#include "platform/core/Engine.h"
#include "platform/input/Input.h"
#include "platform/input/KeyBinding.h"
#include "platform/scene/Prefab.h"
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
        // Steps a frame after the event, so the probe can be read at once. Events meant to share a
        // frame must go to input directly.
        world.step();
    }
    // A scripted press or release of an element by name, as --input gives it.
    void script(bool press, const std::string& name) {
        platform::ScriptEvent e;
        e.kind = press ? platform::ScriptEvent::Kind::Press : platform::ScriptEvent::Kind::Release;
        e.name = name;
        input.apply(e);
        world.step();
    }
    test::TestWorld world{false};
    platform::Input& input = *world.engine().module<platform::Input>();
    PressProbe* probe = nullptr;
    platform::Button* button = nullptr;
    int clicks = 0;
    // Screen points on and off HUD/Corner as the test scene places it; moving that element there
    // means changing these.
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
    // The release goes to the element that got the press, wherever the finger is by then.
    // Otherwise a control would stay held after the finger slid off it.
    EXPECT_EQ(probe->ups, std::vector<int>{2});
    EXPECT_EQ(clicks, 0);
}

TEST_F(PointerEventTest, PressBegunElsewhereAndSlidOnDoesNothing) {
    touch(3, outside, TouchPhase::Began);
    touch(3, inside, TouchPhase::Moved);
    touch(3, inside, TouchPhase::Ended);
    // The element under the finger when it lands owns the touch, so sliding onto another one
    // starts no press there.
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
    // The second key goes down and the first comes up before the same step. The binding counts as
    // held while one of its keys is down, so this must cause neither a release nor a second press.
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
    // The bare name is enough here, without the HUD/ path that find() is given elsewhere.
    script(true, "Corner");
    EXPECT_EQ(probe->downs.size(), 1u);
    script(false, "Corner");
    EXPECT_EQ(clicks, 1);
    script(false, "Nowhere");
    EXPECT_TRUE(world.logged("no on-screen element named 'Nowhere'"));
}

TEST_F(PointerEventTest, PressesAndReleasesOfOneFrameArriveInTheirOrder) {
    touch(2, inside, TouchPhase::Began);
    // Finger 3 goes down and finger 2 comes up in one frame. The probe notes a release as the
    // negative id, so handling releases first would give 2, -2, 3 instead.
    input.touchEvent(3, inside, TouchPhase::Began);
    input.touchEvent(2, inside, TouchPhase::Ended);
    world.step();
    EXPECT_EQ(probe->order, (std::vector<int>{2, 3, -2}));
}

TEST_F(PointerEventTest, ElementHiddenWhilePressedStillGetsItsRelease) {
    touch(1, inside, TouchPhase::Began);
    world.find("HUD/Corner")->setActive(false);
    touch(1, inside, TouchPhase::Ended);
    EXPECT_EQ(probe->ups, std::vector<int>{1});
    EXPECT_EQ(clicks, 0); // nothing hidden clicks
    world.find("HUD/Corner")->setActive(true);
    // The button must not come back still looking pressed once it is shown again.
    EXPECT_FALSE(button->pressed());
}

TEST_F(PointerEventTest, KeyBindingKeepsItsFingerWhenAnotherIsHidden) {
    auto* other = world.find("HUD/TopBar")->addComponent<platform::KeyBinding>();
    other->keys = {"x"}; // an earlier binding, as the arrows are before the pedals
    auto* kb = world.find("HUD/Corner")->addComponent<platform::KeyBinding>();
    kb->keys = {"left"};
    // Hiding an earlier binding must not hand the held press another finger; a binding hidden
    // itself while its key is held lets go when the key lifts.
    size_t ups = 0;
    // TopBar is hidden in the first turn and Corner itself in the second. Each turn must add
    // exactly one release, so the expected count goes to 1 and then 2. The hidden object is shown
    // again at the end, so the next turn starts from the same state.
    for (const char* hidden : {"HUD/TopBar", "HUD/Corner"}) {
        input.keyEvent("left", true);
        world.step();
        world.find(hidden)->setActive(false);
        input.keyEvent("left", false);
        world.step();
        EXPECT_EQ(probe->ups.size(), ++ups) << hidden;
        world.find(hidden)->setActive(true);
    }
}

TEST_F(PointerEventTest, ScriptedReleaseReachesAHiddenElement) {
    script(true, "Corner");
    world.find("HUD/Corner")->setActive(false);
    // A release looks up the element that was pressed, even if it has since been hidden. A press,
    // by contrast, needs the element to be on screen.
    script(false, "Corner");
    EXPECT_EQ(probe->ups.size(), 1u);
    EXPECT_FALSE(world.logged("no on-screen element"));
}

TEST(ScriptedPress, ReachesAButtonOfAPrefabPanelOnceItIsShown) {
    test::TestWorld world{false};
    // A panel kit as levels use one: hidden at first, shown when the level ends.
    world.engine().resources().add<platform::Prefab>(
        "PanelKit", std::make_shared<platform::Prefab>(platform::Prefab{
                        "PanelKit", "<test>", nlohmann::json::parse(R"({"name": "Kit",
          "components": [{"type": "Canvas"}, {"type": "ScreenRect"}], "children": [
            {"name": "Panel", "active": false, "components": [{"type": "ScreenRect",
              "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}, {"type": "Image"}],
             "children": [{"name": "OkBtn", "position": [200, -100, 0], "components": [
               {"type": "ScreenRect", "sizeDelta": [180, 90]}, {"type": "Image"},
               {"type": "Button"}]}]}]})")}));
    ASSERT_EQ(world.loadSceneJson(R"({"objects": [{"prefab": "PanelKit", "name": "Kit"}]})"), "");
    auto& input = *world.engine().module<platform::Input>();
    int clicks = 0;
    // find() reaches the button although its panel is inactive, so the listener can be added
    // before the panel is shown.
    world.find("Kit/Panel/OkBtn")->getComponent<platform::Button>()->addListener([&] { ++clicks; });
    platform::ScriptEvent e;
    e.kind = platform::ScriptEvent::Kind::Press;
    e.name = "OkBtn";
    input.apply(e); // hidden: refused, and said so
    EXPECT_TRUE(world.logged("no on-screen element named 'OkBtn'"));
    // Only the panel was inactive. Showing it brings its button on screen, and the same event that
    // was refused above is now accepted.
    world.find("Kit/Panel")->setActive(true);
    input.apply(e);
    world.step();
    e.kind = platform::ScriptEvent::Kind::Release;
    input.apply(e);
    world.step();
    // Exactly one click: the refused press must not be kept and delivered later.
    EXPECT_EQ(clicks, 1);
}

} // namespace
