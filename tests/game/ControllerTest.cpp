// A game controller as the player uses it: its keys ride the bicycle, Start and B pause and
// resume, plugging it in or out pauses, and the d-pad with A walks the menus.
#include "frontend/FrontendFixture.h"
#include "level/LevelFixture.h"
#include "platform/render/Mesh.h"
#include "platform/render/RenderModule.h"
#include "platform/ui/Button.h"
#include "platform/ui/UiModule.h"

#include <gtest/gtest.h>

namespace {

using platform::Input;
using platform::UiModule;

class LevelPad : public test::LevelFixture {
protected:
    // A key held for a frame and let go, as a button press is.
    void click(const std::string& key) {
        // Press and release each get a frame of their own, since a button reacts to both: it is
        // held on the first and clicks on the second.
        input().keyEvent(key, true);
        world.step(1);
        input().keyEvent(key, false);
        world.step(1);
    }
    bool pausePanel() { return world.find("LevelKit/PParent")->activeSelf(); }
    UiModule& ui() { return *world.engine().module<UiModule>(); }
};

TEST_F(LevelPad, EveryRideKeyHoldsItsButton) {
    const struct {
        const char* key;
        const char* button;
    } cases[] = {
        {"pad left", "leftArrow"},     {"stick left", "leftArrow"}, {"pad right", "rightArrow"},
        {"stick right", "rightArrow"}, {"pad rt", "gasPedal"},      {"pad up", "gasPedal"},
        {"pad lt", "brakePedal"},      {"pad down", "brakePedal"},  {"pad a", "handBrakeGui"}};
    for (auto c : cases) {
        SCOPED_TRACE(c.key);
        input().keyEvent(c.key, true);
        world.step(2);
        // Checking the release as well keeps a row from passing on a hold left over from the row
        // before it.
        EXPECT_TRUE(hold(c.button).IsHeld());
        input().keyEvent(c.key, false);
        world.step(2);
        EXPECT_FALSE(hold(c.button).IsHeld());
    }
    EXPECT_EQ(ui().focused(), nullptr) << "the ride keys are taken: no focus to walk";
}

TEST_F(LevelPad, StartTogglesThePauseAndBBacksOutOfIt) {
    click("pad start");
    // The pause comes after a short delay, so time is stepped before the panel is checked.
    // Resuming is checked with no such wait.
    world.stepSeconds(0.3f);
    EXPECT_TRUE(pausePanel());
    EXPECT_EQ(timeScale(), 0);
    click("pad start");
    EXPECT_FALSE(pausePanel());
    EXPECT_EQ(timeScale(), 1);

    click("pad start");
    click("pad b");
    EXPECT_FALSE(pausePanel());
    click("pad b");
    EXPECT_FALSE(pausePanel()) << "B while riding is not a pause";
}

TEST_F(LevelPad, PluggingInOrPullingOutAControllerPausesAtOnce) {
    for (bool connected : {true, false}) {
        SCOPED_TRACE(connected);
        input().controllerEvent(connected);
        world.step(1);
        EXPECT_TRUE(pausePanel());
        EXPECT_EQ(timeScale(), 0) << "no short delay as the pause button has";
        // Closes the panel again, so that the second event also starts from riding and has a pause
        // of its own to cause.
        click("pad start");
        EXPECT_FALSE(pausePanel());
    }
    // Over a result panel it stays as it is.
    world.engine().sendMessage(*gm->object(), "LevelFail");
    input().controllerEvent(true);
    world.step(1);
    EXPECT_FALSE(pausePanel());
}

// Paused, the card covers the ride controls: the d-pad walks its buttons and A clicks one.
TEST_F(LevelPad, TheDpadWalksThePauseCardAndAClicks) {
    click("pad start");
    world.stepSeconds(0.3f);
    // The first press only gives the focus a place, PResume; it takes a second press to move down
    // from there.
    click("pad down");
    ASSERT_NE(ui().focused(), nullptr);
    EXPECT_TRUE(ui().focusShown());
    EXPECT_EQ(ui().focused()->name(), "PResume") << "the focus starts at the top left";
    click("pad down");
    const std::string below = ui().focused()->name();
    // Either button may count as the one below, so the test does not depend on which of them the
    // walk prefers.
    EXPECT_TRUE(below == "PRestart" || below == "PHome") << below;
    click("pad up");
    EXPECT_EQ(ui().focused()->name(), "PResume");
    input().keyEvent("pad a", true);
    world.step(1);
    // While A is down the focused button is pressed but the card stays up; the click, and with it
    // the resume, comes on release.
    EXPECT_TRUE(ui().focused()->getComponent<platform::Button>()->pressed());
    EXPECT_TRUE(pausePanel()) << "a button clicks when it is let go, as under a finger";
    input().keyEvent("pad a", false);
    world.step(1);
    EXPECT_FALSE(pausePanel());
    EXPECT_EQ(timeScale(), 1);
}

class MenuPad : public FrontendTest {
protected:
    UiModule& ui() { return *engine().module<UiModule>(); }
    void click(const std::string& key) {
        input().keyEvent(key, true);
        world.step(1);
        input().keyEvent(key, false);
        world.step(1);
    }
    // No focus reads as an empty name, so tests can compare names without a null check.
    std::string focused() { return ui().focused() ? ui().focused()->name() : ""; }
};

TEST_F(MenuPad, TheDpadWalksTheMenuAndATouchHidesTheRing) {
    open("Menu");
    EXPECT_EQ(focused(), "") << "no focus until the d-pad is used";
    click("pad down");
    const std::string first = focused();
    ASSERT_NE(first, "");
    // A press that finds no neighbour adds the same name again, which the set ignores. Three
    // different names among the six readings are enough, so some presses may lead nowhere.
    std::set<std::string> seen{first};
    for (const char* key : {"pad down", "pad right", "pad down", "pad left", "pad up"}) {
        click(key);
        seen.insert(focused());
    }
    EXPECT_GE(seen.size(), 3u) << "the walk reaches other buttons";
    tap("Store");
    EXPECT_FALSE(ui().focusShown()) << "a touch hides the ring";
}

// The ring is what a player sees of the focus: drawn around the focused button, gone after a
// touch.
TEST_F(MenuPad, TheRingIsDrawnAroundTheFocusedButton) {
    // The cast is unchecked: it holds only while the test engine draws through NullBackend.
    static_cast<platform::NullBackend&>(engine().module<platform::RenderModule>()->backend())
        .keepFrames = true;
    // The mask drops the top eight bits of the packed colour, here and for each vertex, so only
    // the lower 24 bits have to match.
    const uint32_t ring = platform::packColor({1.0f, 0.84f, 0.2f, 1}) & 0xffffff;
    // The screen bounds of what the last frame drew in the ring's colour; empty if nothing.
    const auto ringDrawn = [&] {
        // The bounds start inside out, so if no vertex matches, lo.x stays at 1e9 and hi.x at
        // -1e9. That is why lo.x > hi.x means no ring was drawn, here and after the touch.
        platform::Vec2 lo(1e9f), hi(-1e9f);
        for (const platform::QuadBatch& b : ui().lastBatches())
            for (const platform::QuadVertex& v : b.vertices)
                if ((v.color & 0xffffff) == ring) {
                    lo = glm::min(lo, platform::Vec2(v.position));
                    hi = glm::max(hi, platform::Vec2(v.position));
                }
        return std::make_pair(lo, hi);
    };
    open("Menu");
    world.step();
    EXPECT_GT(ringDrawn().first.x, ringDrawn().second.x) << "no ring before the d-pad";
    click("pad down");
    ASSERT_NE(focused(), "");
    const auto [lo, hi] = ringDrawn();
    // The result is dereferenced unchecked, so there must be a focused element, which the
    // assertion on its name has just made sure of.
    const platform::Vec2 c = *ui().elementCentre(engine(), focused()); // top-left origin
    EXPECT_TRUE(lo.x < c.x && c.x < hi.x && lo.y < c.y && c.y < hi.y)
        << focused() << " at " << c.x << "," << c.y << " ring " << lo.x << "," << lo.y << " - "
        << hi.x << "," << hi.y;
    touch({2, 2}, platform::TouchPhase::Began); // a corner, on no button
    touch({2, 2}, platform::TouchPhase::Ended);
    // If the touch had led to another scene, a missing ring would prove nothing about touches.
    ASSERT_EQ(scene(), "Menu");
    EXPECT_GT(ringDrawn().first.x, ringDrawn().second.x) << "a touch hides the ring";
}

TEST_F(MenuPad, WalkingToPlayAndPressingAPlays) {
    open("Menu");
    click("pad down");
    // Up to four presses up, then up to four left, ending as soon as PlayButton has the focus. The
    // limit makes an unreachable button fail the assertion below instead of looping for ever.
    for (int i = 0; i < 8 && focused() != "PlayButton"; ++i)
        click(i < 4 ? "pad up" : "pad left");
    ASSERT_EQ(focused(), "PlayButton");
    click("pad a");
    settle();
    // Play may still be on the loading scene or already past it once things settle, so both are
    // accepted.
    EXPECT_TRUE(scene() == "Loading" || scene() == "VehicleSel") << scene();
}

TEST_F(MenuPad, BGoesBack) {
    // The menu is not opened first in this test, so B has to lead there without an earlier visit
    // to return to.
    open("Settings");
    click("pad b");
    settle();
    EXPECT_EQ(scene(), "Menu");
}

} // namespace
