/*
 * Drives the level grid by touch and checks what a press leaves behind: the static LevelToGo and
 * ClickedLevel, the stored preferences and the active scene. Tests that need more than a first
 * visit store the unlocked count before they open the scene, then press. Preferences and the
 * statics outlive a scene load, so a reopened grid starts from what was stored last, and LevelToGo
 * is cleared where an old value would be mistaken for a new choice.
 */
#include "frontend/FrontendFixture.h"

#include "common/PrefKeys.h"
#include "common/Stars.h"
#include "frontend/LevelSelection.h"
#include "frontend/Loading.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace {

class LevelSelectionTest : public FrontendTest {
protected:
    // A missing padlock and a hidden one both read as unlocked.
    bool locked(int level) {
        platform::SceneObject* o = world.find("Lock" + std::to_string(level));
        return o && o->activeSelf();
    }
    int lockedCount() {
        int n = 0;
        for (int i = 1; i <= 15; ++i)
            n += locked(i);
        return n;
    }
    std::string level(int i) { return "Level" + std::to_string(i); }
};

TEST_F(LevelSelectionTest, FirstVisitOpensOnlyLevelOne) {
    open("LevelSelection");
    EXPECT_EQ(prefs().getInt(PrefKeys::TotalUnlockedlevels), 1);
    EXPECT_FALSE(locked(1));
    EXPECT_EQ(lockedCount(), 14);

    // Only the touch-down is sent: a level is chosen without waiting for the finger to lift.
    press(level(1));
    EXPECT_EQ(LevelSelection::ClickedLevel, 1);
    EXPECT_EQ(prefs().getInt(PrefKeys::Level), 1);
    EXPECT_EQ(Loading::LevelToGo, "Level1");
    // One frame and no more: Loading itself asks for LevelToGo, so after a longer wait Level1
    // could be the active scene.
    settle(1);
    EXPECT_EQ(scene(), "Loading");
}

// Coins buy no level, so a locked one says which level opens it and the grid stays.
TEST_F(LevelSelectionTest, ALockedLevelSaysWhichLevelUnlocksIt) {
    struct Case {
        int unlocked, pressed;
        const char* line;
    } cases[] = {{1, 2, "Finish Level 1 to unlock Level 2"},
                 {3, 9, "Finish Level 8 to unlock Level 9"},
                 {14, 15, "Finish Level 14 to unlock Level 15"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pressed);
        prefs().setInt(PrefKeys::TotalUnlockedlevels, c.unlocked);
        open("LevelSelection");
        tap(level(c.pressed));
        settle();
        EXPECT_EQ(scene(), "LevelSelection");
        // The key was never written, so it reads 0: a locked press stores no level.
        EXPECT_EQ(prefs().getInt(PrefKeys::Level), 0);
        const auto* notice = component<platform::Text>("Notice");
        ASSERT_NE(notice, nullptr);
        EXPECT_TRUE(notice->enabled());
        EXPECT_EQ(notice->text, c.line);
        // The line was still showing a few frames after the tap; just over three seconds later it
        // must be gone.
        world.stepSeconds(3.1f);
        EXPECT_FALSE(notice->enabled());
    }
}

// The grid lights each level's best stars from the saved progress.
TEST_F(LevelSelectionTest, EachLevelShowsItsBestStars) {
    prefs().setInt(PrefKeys::TotalUnlockedlevels, 4);
    const int best[] = {3, 1, 2, 0};
    // Level 4 gets no key at all, so the grid also has to cope with a level that has no saved
    // stars.
    for (int i = 0; i < 4; ++i)
        if (best[i]) prefs().setInt(Stars::bestKey(i + 1), best[i]);
    open("LevelSelection");
    for (int i = 0; i < 4; ++i)
        for (int k = 1; k <= 3; ++k) {
            const std::string path = "GridCanvas/Board/Grid/Level" + std::to_string(i + 1) +
                                     "/Stars/Star" + std::to_string(k);
            const auto* star = component<platform::Image>(path);
            ASSERT_NE(star, nullptr) << path;
            // Compares both ways, so unlit stars are checked too: level 3 with a best of 2 lights
            // stars 1 and 2 but not 3.
            EXPECT_EQ(star->color == Stars::kEarned, k <= best[i]) << path;
        }
}

TEST_F(LevelSelectionTest, PadlocksFollowTheUnlockedCount) {
    struct Case {
        // Locks are 15 less the stored count, so 3 gives 12. A stored 0 still leaves level 1 open,
        // and 16 is no worse than 15, but a negative count is not raised to 1: -4 locks level 1 as
        // well.
        int stored, locks;
    } cases[] = {{0, 14}, {1, 14}, {3, 12}, {15, 0}, {16, 0}, {-4, 15}};
    for (const Case& c : cases) {
        prefs().setInt(PrefKeys::TotalUnlockedlevels, c.stored);
        open("LevelSelection");
        EXPECT_EQ(lockedCount(), c.locks) << c.stored;
    }
}

TEST_F(LevelSelectionTest, EveryLevelStartsOnceAllAreUnlocked) {
    prefs().setInt(PrefKeys::TotalUnlockedlevels, 16);
    open("LevelSelection");
    press(level(15));
    EXPECT_EQ(Loading::LevelToGo, "Level15");
    EXPECT_EQ(LevelSelection::ClickedLevel, 15);
}

TEST_F(LevelSelectionTest, OnlyANewPressInThisScreenChooses) {
    prefs().setInt(PrefKeys::TotalUnlockedlevels, 3);
    open("LevelSelection");
    // Measured while the grid is open, because the element must exist to have a centre.
    const platform::Vec2 on2 = centreOf(level(2));
    // A finger goes down on the last screen where level 2 will be, and stays as the grid opens.
    open("VehicleSel");
    // Finger 7 keeps this touch apart from finger 1, which press() uses below.
    touch(on2, platform::TouchPhase::Began, 7);
    // Cleared after the touch, so nothing the last screen did with it can count as a choice made
    // here.
    Loading::LevelToGo.clear();
    open("LevelSelection");
    world.step(10);
    // Neither the resting finger, nor it sliding or lifting, nor a hovering pointer chooses.
    touch(on2, platform::TouchPhase::Moved, 7);
    touch(on2, platform::TouchPhase::Ended, 7);
    world.step(5);
    EXPECT_EQ(Loading::LevelToGo, "");
    EXPECT_EQ(scene(), "LevelSelection");
    // A press that begins on it does.
    press(level(2));
    EXPECT_EQ(Loading::LevelToGo, "Level2");
}

TEST_F(LevelSelectionTest, APressInTheOpeningFrameBelongsToTheLastScreen) {
    open("LevelSelection");
    const platform::Vec2 on1 = centreOf(level(1));
    open("VehicleSel");
    Loading::LevelToGo.clear();
    // Requested directly, not through open(), which would run the first frame before the touch
    // could be sent. Here the switch and the touch fall in the same frame.
    engine().scenes().loadScene("LevelSelection");
    input().touchEvent(4, on1, platform::TouchPhase::Began);
    world.step();
    EXPECT_EQ(scene(), "LevelSelection");
    EXPECT_EQ(Loading::LevelToGo, "");
}

TEST_F(LevelSelectionTest, HomeGoesToTheMenu) {
    open("LevelSelection");
    tap("HomeBtn");
    settle();
    EXPECT_EQ(scene(), "Menu");
}

} // namespace
