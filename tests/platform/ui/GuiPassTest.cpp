/*
 * Records which passes the immediate-mode UI runs in a frame and how a button and the matrix
 * behave in them. The recorder's onImmediateGui is called once per pass and notes the pass, so the
 * tests feed touches or keys to the input module, step the world and compare the list or the click
 * count.
 */
#include "platform/core/Engine.h"
#include "platform/input/Input.h"
#include "platform/ui/Gui.h"
#include "platform/ui/GuiModule.h"
#include "support/TestWorld.h"

#include <gtest/gtest.h>

namespace {

using platform::Gui;
using platform::GuiPass;
using platform::TouchPhase;

class GuiRecorder : public platform::Behaviour {
public:
    std::vector<GuiPass> passes;
    int clicks = 0;
    platform::Vec2 turned{0};
    void onImmediateGui() override {
        passes.push_back(Gui::pass());
        if (Gui::button({100, 100, 200, 50}, "OK")) ++clicks;
        // The button above is placed with the unturned matrix. Putting the matrix back keeps the
        // rotation from reaching whatever is drawn next.
        const glm::mat3 saved = Gui::matrix();
        Gui::rotateAroundPivot(90, {100, 100});
        // The third coordinate is 1 so that the shift belonging to a pivot away from the origin
        // takes part.
        turned = platform::Vec2(Gui::matrix() * glm::vec3(110, 100, 1));
        Gui::setMatrix(saved);
    }
};

class GuiPassTest : public ::testing::Test {
protected:
    void SetUp() override {
        world.engine().types().add<GuiRecorder>("GuiRecorder");
        ASSERT_EQ(world.loadSceneJson(R"({"objects": [{"name": "G",
            "components": [{"type": "GuiRecorder"}]}]})"),
                  "");
        rec = world.find("G")->getComponent<GuiRecorder>();
        // Drops the passes recorded while the scene was loading, so a test counts its own frames
        // only.
        rec->passes.clear();
    }
    // A point given top-left, as the immediate-mode UI uses, sent as a touch.
    void touch(int id, platform::Vec2 topLeft, TouchPhase phase) {
        // Input counts y from the bottom: on a screen 720 high, a top-left y of 120 is sent as
        // 600.
        input.touchEvent(id, {topLeft.x, world.engine().screenSize().y - topLeft.y}, phase);
    }
    test::TestWorld world{false};
    // Must stay declared after world, from which it is initialised.
    platform::Input& input = *world.engine().module<platform::Input>();
    GuiRecorder* rec = nullptr;
};

TEST_F(GuiPassTest, LayoutAndRepaintEveryFrameOneMorePerEvent) {
    world.step();
    EXPECT_EQ(rec->passes, (std::vector<GuiPass>{GuiPass::Layout, GuiPass::Repaint}));
    rec->passes.clear();
    touch(1, {10, 10}, TouchPhase::Began);
    input.keyEvent("l", true);
    world.step();
    // One Input pass for the touch and one for the key, both between Layout and Repaint.
    EXPECT_EQ(rec->passes, (std::vector<GuiPass>{GuiPass::Layout, GuiPass::Input, GuiPass::Input,
                                                 GuiPass::Repaint}));
    rec->passes.clear();
    world.step(); // a held finger and key make no events
    EXPECT_EQ(rec->passes.size(), 2u);
}

TEST_F(GuiPassTest, ButtonIsTrueOnceForAPressReleasedOnIt) {
    touch(1, {150, 120}, TouchPhase::Began);
    world.step();
    EXPECT_EQ(rec->clicks, 0);
    touch(1, {160, 125}, TouchPhase::Ended);
    world.step();
    EXPECT_EQ(rec->clicks, 1);
    // Pressed outside, released inside: no click.
    touch(2, {10, 10}, TouchPhase::Began);
    world.step();
    touch(2, {150, 120}, TouchPhase::Ended);
    world.step();
    EXPECT_EQ(rec->clicks, 1);
}

TEST_F(GuiPassTest, RotationAboutPivotIsClockwiseOnScreen) {
    world.step();
    // 10 px right of the pivot turns to 10 px below it (y runs down).
    EXPECT_NEAR(rec->turned.x, 100, 1e-4f);
    // A turn the other way would give 90 here, so the sign of the angle is checked as well.
    EXPECT_NEAR(rec->turned.y, 110, 1e-4f);
}

TEST(GuiOutsidePass, CallsAreHarmless) {
    EXPECT_FALSE(Gui::button({0, 0, 10, 10}, "x"));
    Gui::label({0, 0, 10, 10}, "x");
    EXPECT_EQ(Gui::event(), nullptr);
}

} // namespace
