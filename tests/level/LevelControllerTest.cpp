// The level controller and the timer on the shipped level: display, decay, alerts, results,
// pause, and whole levels won and lost.
#include "common/Stars.h"
#include "level/LevelFixture.h"
#include "platform/audio/AudioModule.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/scene/SceneManager.h"
#include "platform/ui/Button.h"
#include "platform/ui/ScreenRect.h"

#include <climits>
#include <functional>

namespace test {
namespace {

using platform::Vec3;

// Each test runs a started level by setting fields, stored preferences or input events, stepping
// frames, and then reading back the HUD, the panels and the preferences. The fixture has already
// loaded Level1 without the help card when a test body begins. A test that calls `load` again gets
// fresh `gm`, `timer` and `body` pointers, so references taken from the earlier scene must be
// looked up again. Preferences belong to the world and carry over from one load to the next within
// a test, which is why the looping tests reset the keys they depend on. The remaining time is a
// static of `TimeManager`, so it can be set or read with or without the `timer` pointer.
class Level : public LevelFixture {};

TEST_F(Level, StartShowsTheTaskAndTheFullMeter) {
    load("Level1", true);
    input().keyEvent("return", true); // the help card goes; the level starts
    world.step(1);
    EXPECT_EQ(gm->CurrentLevel, 1);
    EXPECT_EQ(world.prefs().getInt("Level"), 1);
    EXPECT_TRUE(world.logged("Cur Level Is _1"));
    EXPECT_EQ(world.prefs().getInt("SelectedCycle"), 1) << "a fresh install rides bicycle 1";
    EXPECT_EQ(gm->TargetSale, 1) << "the first level asks for one";
    EXPECT_EQ(text("inGame/TaskBG/TaskText").text, "Sell 1 Ice Cream");
    EXPECT_EQ(text("inGame/CoolBarFrame/ColdLevelText").text, "100%");
    EXPECT_EQ(text("inGame/DollerBG/SalesText").text, "0/1");
    EXPECT_FLOAT_EQ(image("inGame/CoolBarFrame/CoolBarBack/CoolBar").fillAmount, 1);
    for (const char* panel : {"PParent", "LCParent", "LFParent"})
        EXPECT_FALSE(world.find(std::string("LevelKit/") + panel)->activeSelf()) << panel;
    world.stepSeconds(5.1f);
    EXPECT_FALSE(text("inGame/TaskBG/TaskText").enabled()) << "the task hides after 5 s";
    EXPECT_FALSE(image("inGame/TaskBG").enabled());
}

TEST_F(Level, OtherLevelsSayIceCreamsAndShowNoHelp) {
    load("Level2");
    EXPECT_EQ(gm->CurrentLevel, 2);
    EXPECT_EQ(text("inGame/TaskBG/TaskText").text, "Sell 1 Ice Creams");
    EXPECT_FALSE(world.find("LevelKit/inGame/HelpBG")->activeSelf());
    // Level 2 is given 60 s, and one frame of 1/60 s has already been counted by the time `load`
    // returns.
    EXPECT_FLOAT_EQ(TimeManager::guiTime, 60 - 1.0f / 60);
}

// While the help card shows, the level waits: no clock, no melting, no task timer. The first
// tap, key or ride control takes it away and starts the level.
TEST_F(Level, TheHelpCardHoldsTheLevelUntilTheFirstTapKeyOrRideControl) {
    using platform::TouchPhase;
    // One way of dismissing the card. The pedal's centre is passed in because it can be looked up
    // only once the scene is loaded; the other actions ignore it.
    struct Case {
        const char* name;
        std::function<void(platform::Input&, Vec3 gas)> act; // gas: the pedal's centre
    };
    const Case cases[] = {
        {"tap",
         [](platform::Input& in, Vec3) {
             in.touchEvent(7, {640, 300}, TouchPhase::Began);
         }},
        {"any key", [](platform::Input& in, Vec3) { in.keyEvent("x", true); }},
        {"pedal key", [](platform::Input& in, Vec3) { in.keyEvent("up", true); }},
        {"escape", [](platform::Input& in, Vec3) { in.keyEvent("escape", true); }},
        {"gas button",
         [](platform::Input& in, Vec3 gas) {
             in.touchEvent(8, {gas.x, gas.y}, TouchPhase::Began);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        load("Level1", true);
        const float limit = TimeManager::guiTime;
        // Eight seconds is longer than the 5 s the task text stays up and the 1 s before the first
        // coldness point goes, so a timer that ran behind the card would show in the checks below.
        world.stepSeconds(8);
        EXPECT_TRUE(image("inGame/HelpBG").enabled());
        EXPECT_FLOAT_EQ(TimeManager::guiTime, limit);
        EXPECT_EQ(gm->ColdLevel, 100);
        EXPECT_TRUE(text("inGame/TaskBG/TaskText").enabled()) << "the task waits too";
        const platform::Vec2 centre = world.find("RideControls/gasPedal")
                                          ->getComponent<platform::ScreenRect>()
                                          ->screenCentre();
        // The rectangle's y and the touch's y run from opposite edges of the screen, so y is
        // flipped: on a screen 720 high, a centre at 600 is touched at 120.
        c.act(input(), {centre.x, world.engine().screenSize().y - centre.y, 0});
        world.step(1);
        EXPECT_FALSE(image("inGame/HelpBG").enabled());
        // The card's own image goes in the first frame after the input, while its title and other
        // children may take one more, hence the second step before looking at them.
        world.step(1);
        EXPECT_FALSE(text("inGame/HelpBG/Title").enabled()) << "its pictures and lines go with it";
        EXPECT_FALSE(world.find("LevelKit/PParent")->activeSelf()) << "the key only took the card";
        world.stepSeconds(2);
        // Two seconds were stepped, and the 0.1 s of slack keeps the check from depending on the
        // exact frame in which the clock started.
        EXPECT_LT(TimeManager::guiTime, limit - 1.9f);
        EXPECT_LT(gm->ColdLevel, 100);
        EXPECT_FLOAT_EQ(timeScale(), 1);
        // Releases the keys and fingers of all the cases, whichever one ran, so that the next case
        // starts with nothing held and its press counts as a new one.
        for (const char* key : {"x", "up", "escape"})
            input().keyEvent(key, false);
        for (int finger : {7, 8})
            input().touchEvent(finger, {0, 0}, TouchPhase::Ended);
        world.step(2);
    }
}

// Nothing of the card is kept: a level left while it shows holds no later level's clock.
TEST_F(Level, LeavingWhileTheHelpShowsHoldsNoLaterLevel) {
    load("Level1", true);
    world.stepSeconds(1);
    // A stored "true" under this key holds the clock, and preferences outlive the scene, so a card
    // that wrote it would freeze the level loaded next.
    EXPECT_FALSE(world.prefs().hasKey("HelpShowing"));
    load("Level2");
    const float limit = TimeManager::guiTime;
    world.stepSeconds(1);
    EXPECT_LT(TimeManager::guiTime, limit - 0.9f);
}

TEST_F(Level, ColdnessDecaysPerBicycleDownToZero) {
    // The first point goes at 1 s and ten more follow by 5 s, which makes 11 and leaves 89. The
    // extra 0.01 s puts the last tick clearly inside the stepped time.
    world.stepSeconds(1.0f + 0.4f * 10 + 0.01f); // bicycle 1: a point every 0.4 s after 1 s
    EXPECT_EQ(gm->ColdLevel, 100 - 11);
    EXPECT_EQ(text("inGame/CoolBarFrame/ColdLevelText").text, "89%");
    gm->ColdLevel = 1;
    // Two seconds hold several 0.4 s ticks: one takes the last point and the others would go below
    // zero without the floor.
    world.stepSeconds(2);
    EXPECT_EQ(gm->ColdLevel, 0) << "the floor is 0";

    world.prefs().setInt("SelectedCycle", 5);
    // Loading again starts the meter from 100 with the newly selected bicycle. Over the same 8.01
    // s bicycle 1 would lose 18 points (one at 1 s, then 17 at 0.4 s), so 11 shows that the slower
    // rate is in use.
    load("Level1");
    world.stepSeconds(1.0f + 0.7f * 10 + 0.01f);
    EXPECT_EQ(gm->ColdLevel, 100 - 11) << "bicycle 5 keeps it cold longer";
}

TEST_F(Level, TheFreezeAlertShowsBelow50OutsideCoolZones) {
    platform::Image& freeze = image("inGame/FreezeNow");
    // The order matters, because 50 appears twice with different results: coming from 51 the alert
    // stays off, coming from 49 it stays on. It takes 49 to light it and 51 to put it out, so a
    // meter resting on 50 doesn't make it flicker.
    struct {
        int coldLevel;
        bool shown;
    } steps[] = {{51, false}, {50, false}, {49, true}, {50, true}, {51, false}};
    for (auto s : steps) {
        gm->ColdLevel = s.coldLevel;
        world.step(1);
        EXPECT_EQ(freeze.enabled(), s.shown) << s.coldLevel;
    }
    // The alert is lit again first, so that its going out below is due to the cool zone and not to
    // the 51 that ended the loop.
    gm->ColdLevel = 30;
    world.step(1);
    EXPECT_TRUE(freeze.enabled());
    placeAt(world.find("CoolZone1")->node().position());
    world.step(2); // the first cooling step lights the cooling alert; the next frame sees it
    EXPECT_TRUE(image("inGame/CoolingDown").enabled());
    EXPECT_FALSE(freeze.enabled());
}

TEST_F(Level, AlertsBlinkBetweenTheirBounds) {
    platform::Image& freeze = image("inGame/FreezeNow");
    text("inGame/AlertText").setEnabled(false); // it shares the blink and has its own bounds
    gm->ColdLevel = 30;
    world.stepSeconds(2); // from its start at 0 into the cycle
    // Both start outside the range of an alpha value, so the first sample replaces them.
    float low = 2, high = -1;
    // 400 frames are about 6.7 s of blinking. Frames may fall just beside the extremes, which the
    // 0.05 tolerance below allows for.
    for (int i = 0; i < 400; ++i) {
        world.step(1);
        low = std::min(low, freeze.color.a);
        high = std::max(high, freeze.color.a);
    }
    EXPECT_NEAR(low, 0.3f, 0.05f);
    EXPECT_NEAR(high, 1.0f, 0.05f);
}

TEST_F(Level, ReachingTheTargetCompletesAndPays) {
    world.prefs().setInt("TotalMoney", 1000);
    world.prefs().setInt("TotalUnlockedlevels", 1);
    // Level 1 asks for one sale by itself; with three, completion has to wait for the last
    // delivery.
    gm->TargetSale = 3;
    for (int n = 1; n <= 3; ++n) {
        // Two deliveries at 95 pay 100 each and the last, at 70, pays 80. That gives the 280 on
        // the panel and 1000 + 280 = 1280 in the total.
        gm->ColdLevel = n == 3 ? 70 : 95;
        placeAt(pointPosition(n));
        world.step(2);
    }
    EXPECT_TRUE(gm->LevelCompleted);
    EXPECT_EQ(text("LCParent/Card/LCMoney").text, "Money Earned  : 280");
    EXPECT_EQ(text("LCParent/Card/LCTotalSales").text, "Total Sale  : 3");
    EXPECT_EQ(world.prefs().getInt("TotalMoney"), 1280);
    EXPECT_EQ(world.prefs().getInt("TotalUnlockedlevels"), 2);
    EXPECT_FALSE(hold("gasPedal").enabled()) << "the controls are off";
    // The result is settled and paid at once, but the panel follows about 2 s later, so it must
    // still be hidden here.
    EXPECT_FALSE(world.find("LevelKit/LCParent")->activeSelf());
    world.stepSeconds(2.05f);
    EXPECT_TRUE(world.find("LevelKit/LCParent")->activeSelf());
    EXPECT_FALSE(world.find("LevelKit/inGame")->activeSelf());
    EXPECT_EQ(world.find("LevelMusic")->getComponent<platform::AudioSource>()->clip.name(),
              "LEVEL UP1_LOOP");

    timer->guiTime = 0; // the clock running out after completion changes nothing
    world.stepSeconds(0.5f);
    EXPECT_FALSE(gm->LevelFailed);
    EXPECT_FALSE(world.find("LevelKit/LFParent")->activeSelf());
    EXPECT_EQ(world.prefs().getInt("TotalMoney"), 1280);
}

// Only completing the highest unlocked level opens the next; a count never written (the grid
// not yet opened) counts as 1, as the grid reads it.
TEST_F(Level, CompletingTheHighestUnlockedLevelOpensTheNext) {
    // `stored` is the unlocked count before the level is completed and `after` the count expected
    // then. With 3 stored, completing level 3 gives 4; with 4 or 9 stored, level 3 is no longer
    // the highest and the count stays.
    struct Case {
        int level, stored, after;
    } cases[] = {{1, 0, 2}, {1, 1, 2}, {1, 2, 2}, {3, 3, 4}, {3, 4, 4}, {3, 9, 9}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "level " << c.level << ", stored " << c.stored);
        // Zero stands for a count never written. The key has to be deleted, because the previous
        // case left its own value in the preferences.
        if (c.stored)
            world.prefs().setInt("TotalUnlockedlevels", c.stored);
        else
            world.prefs().deleteKey("TotalUnlockedlevels");
        load("Level" + std::to_string(c.level));
        // Setting the sales to the target completes the level on the next frame without riding to
        // a customer.
        gm->SalesFinihed = gm->TargetSale;
        world.step(1);
        ASSERT_TRUE(gm->LevelCompleted);
        EXPECT_EQ(world.prefs().getInt("TotalUnlockedlevels"), c.after);
    }
}

// Stars come from what the customers paid (100, 80 or 50 a delivery by coldness); the panel
// shows this run's, the saved progress keeps the best.
TEST_F(Level, TheCompletePanelEarnsStarsAndTheBestIsKept) {
    // `stars` is what this run earns and `best` what is stored afterwards. The payments are 300 of
    // a possible 300 for 3 stars, 80 of 100 for 2, 100 of 200 for 1, and 280 of 300 for 3 again.
    // The order matters: the first case sets a best of 3 that the weaker runs must not lower.
    struct Case {
        std::vector<int> coldness; // at each payment
        int stars, best;
    } cases[] = {{{95, 95, 95}, 3, 3}, {{70}, 2, 3}, {{45, 45}, 1, 3}, {{95, 95, 70}, 3, 3}};
    world.prefs().setInt("TotalUnlockedlevels", 9);
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.coldness.size() << " deliveries, " << c.stars);
        load("Level2"); // its own best, apart from other tests' Level1
        // Clears the takings so that each case is rated on its own deliveries.
        world.prefs().setInt("TodaySale", 0);
        gm->TargetSale = static_cast<int>(c.coldness.size());
        for (size_t n = 0; n < c.coldness.size(); ++n) {
            gm->ColdLevel = c.coldness[n];
            // Delivery points are numbered from 1, the coldness list from 0.
            placeAt(pointPosition(static_cast<int>(n) + 1));
            world.step(2);
        }
        ASSERT_TRUE(gm->LevelCompleted);
        EXPECT_EQ(gm->StarsEarned, c.stars);
        EXPECT_EQ(world.prefs().getInt("LevelStars2"), c.best);
        world.stepSeconds(2.1f);
        // Stars light from the left: with 2 earned, Star0 and Star1 have the earned colour and
        // Star2 doesn't.
        for (int k = 0; k < 3; ++k)
            EXPECT_EQ(image("LCParent/Card/Stars/Star" + std::to_string(k)).color == Stars::kEarned,
                      k < c.stars)
                << "star " << k;
    }
}

TEST_F(Level, ReplayingAnEarlierLevelUnlocksNothingAndMoneySaturates) {
    world.prefs().setInt("TotalUnlockedlevels", 4);
    // The 300 paid below would pass the largest int by 290, so the total must stop at `INT_MAX`
    // instead of wrapping to a negative number.
    world.prefs().setInt("TotalMoney", INT_MAX - 10);
    gm->SalesFinihed = gm->TargetSale;
    world.prefs().setInt("TodaySale", 300);
    world.step(1);
    EXPECT_EQ(world.prefs().getInt("TotalUnlockedlevels"), 4);
    EXPECT_EQ(world.prefs().getInt("TotalMoney"), INT_MAX);
}

TEST_F(Level, FailingKeepsTheMoneyOnceAndIgnoresRepeats) {
    world.prefs().setInt("TotalMoney", 500);
    // With a target of three, the single delivery below pays 100 but leaves the level unfinished,
    // so it can still fail.
    gm->TargetSale = 3;
    placeAt(pointPosition(1));
    world.step(2);
    world.engine().sendMessage(*gm->object(), "LevelFail");
    // The second message must change nothing: 500 + 100 gives 600, while paying the run out twice
    // would give 700.
    world.engine().sendMessage(*gm->object(), "LevelFail");
    EXPECT_TRUE(gm->LevelFailed);
    EXPECT_TRUE(world.find("LevelKit/LFParent")->activeSelf());
    EXPECT_FALSE(world.find("LevelKit/inGame")->activeSelf());
    EXPECT_EQ(text("LFParent/Card/LFMoney").text, "Money Earned  : 100");
    EXPECT_EQ(text("LFParent/Card/LFTotalSales").text, "Total Sale  : 1");
    EXPECT_EQ(world.prefs().getInt("TotalMoney"), 600);
    EXPECT_EQ(world.prefs().getInt("TotalUnlockedlevels"), 0);
    auto* music = world.find("LevelMusic")->getComponent<platform::AudioSource>();
    EXPECT_EQ(music->clip.name(), "FAIL _NOLOOP");
    EXPECT_FALSE(music->loop);
}

// ---------------------------------------------------------------- the clock

TEST(TimeLimits, PerLevelWithTheLongestForUnknownNumbers) {
    // Levels 1 to 15 mark the known range; 16, 0 and the negative number fall outside it and get
    // 320, the same limit as level 14.
    const std::pair<int, float> cases[] = {{1, 40},   {2, 60},   {9, 210}, {14, 320},
                                           {15, 260}, {16, 320}, {0, 320}, {-3, 320}};
    for (auto [level, limit] : cases)
        EXPECT_EQ(TimeManager::limitForLevel(level), limit) << level;
}

TEST_F(Level, TheClockShowsMinutesAndSecondsAndCountsOncePerFrame) {
    EXPECT_EQ(text("inGame/TimerBG/TimerText").text, "00:39") << "just under 40 after one pass";
    // One frame later the clock stands at about 75.38; the fraction is dropped, leaving 1 minute
    // and 15 seconds.
    TimeManager::guiTime = 75.4f;
    world.step(1);
    EXPECT_EQ(text("inGame/TimerBG/TimerText").text, "01:15");
    EXPECT_EQ(timer->displayMinutes, 1);
    EXPECT_EQ(timer->displaySeconds, 15);
    EXPECT_EQ(TimeManager::GetTime(), "01:15");

    // Input events add immediate-mode passes; the clock still takes one frame's time per frame.
    const float before = TimeManager::GetTimeFloat();
    for (int i = 0; i < 60; ++i) {
        input().keyEvent("x", true);
        input().keyEvent("x", false);
        world.step(1);
    }
    // Sixty frames are exactly one second. A single extra pass counted would take another 1/60 s,
    // about 0.017, well beyond the tolerance.
    EXPECT_NEAR(TimeManager::GetTimeFloat(), before - 1.0f, 1e-3f);
}

// A frame of a microsecond is lost against a float of 60 s; the clock keeps every frame.
TEST_F(Level, TheClockCountsEveryFrameHoweverShort) {
    // Just below 60, neighbouring floats are about 3.8e-6 apart. Subtracting 1e-6 directly would
    // leave the value unchanged, and 1e-5 would round to about 1.14e-5, some 14% too much, so both
    // short steps catch a clock that subtracts each frame straight from the float.
    for (float dt : {1e-6f, 1e-5f, 1e-3f}) {
        SCOPED_TRACE(dt);
        TimeManager::guiTime = 60;
        world.step(1, dt);
        // Read after one frame, so the comparison covers just the 2000 frames that follow and not
        // the assignment of 60.
        const float before = TimeManager::guiTime;
        const int frames = 2000;
        world.step(frames, dt);
        // The allowance is 1% of the time stepped: for frames of 1e-6 s that is 0.00002 s out of
        // 0.002 s.
        EXPECT_NEAR(before - TimeManager::guiTime, frames * dt, 0.01f * frames * dt);
    }
}

TEST_F(Level, HelpShowingHoldsTheClock) {
    world.prefs().setString("HelpShowing", "true");
    const float before = TimeManager::guiTime;
    world.stepSeconds(2);
    EXPECT_FLOAT_EQ(TimeManager::guiTime, before);
    // This line is logged when the time runs out, so its absence shows that the held clock didn't
    // end the level either.
    EXPECT_FALSE(world.logged("message Sent"));
    world.prefs().setString("HelpShowing", "false");
    world.stepSeconds(1);
    EXPECT_LT(TimeManager::guiTime, before - 0.9f);
}

TEST_F(Level, RunningOutFailsTheLevelOnce) {
    world.prefs().setInt("Attack", 7);
    // Half a second is left and a whole second is stepped, so the clock would end near -0.5 if it
    // weren't stopped at exactly 0.
    TimeManager::guiTime = 0.5f;
    world.stepSeconds(1);
    EXPECT_EQ(text("inGame/TimerBG/TimerText").text, "00:00");
    EXPECT_TRUE(timer->timerfalse);
    EXPECT_EQ(TimeManager::guiTime, 0);
    // The default of -1 tells a stored 0 from a missing key: the value has to be written as 0, not
    // deleted.
    EXPECT_EQ(world.prefs().getInt("Attack", -1), 0);
    EXPECT_TRUE(gm->LevelFailed);
    EXPECT_TRUE(world.logged("message Sent"));
}

// ---------------------------------------------------------------- pause

TEST_F(Level, PauseStopsTheGameAfterAFifthOfASecondUnlessResumedFirst) {
    gm->PauseGame();
    EXPECT_TRUE(world.find("LevelKit/PParent")->activeSelf());
    EXPECT_FALSE(world.find("LevelKit/inGame")->activeSelf());
    world.stepSeconds(0.1f);
    gm->_PResume();
    // Together with the 0.1 s above this passes the 0.2 s mark, so a stop that resuming had failed
    // to cancel would have taken effect by now.
    world.stepSeconds(0.3f);
    EXPECT_EQ(timeScale(), 1) << "resumed within 0.2 s: still running";
    EXPECT_TRUE(world.find("LevelKit/inGame")->activeSelf());

    gm->PauseGame();
    world.stepSeconds(0.3f);
    EXPECT_EQ(timeScale(), 0);
    // Taken once time has stopped. The frames stepped afterwards still run, but at a time scale of
    // 0 neither the clock nor the meter may move.
    const std::string shown = text("inGame/TimerBG/TimerText").text;
    const int cold = gm->ColdLevel;
    world.stepSeconds(3);
    EXPECT_EQ(text("inGame/TimerBG/TimerText").text, shown);
    EXPECT_EQ(gm->ColdLevel, cold);
    gm->_PResume();
    EXPECT_EQ(timeScale(), 1);
}

TEST_F(Level, LosingFocusPausesAtOnceAndEscapeToggles) {
    world.engine().applicationPaused(true);
    // Checked without stepping a frame: losing focus can't wait out the 0.2 s that the pause
    // button has, as no further frames may come.
    EXPECT_EQ(timeScale(), 0);
    EXPECT_TRUE(world.find("LevelKit/PParent")->activeSelf());
    world.engine().applicationPaused(false);
    EXPECT_EQ(timeScale(), 0) << "coming back leaves the game paused for the player to resume";

    input().keyEvent("escape", true);
    world.step(1);
    // The key is released and a frame stepped before the next press, so that one press toggles
    // once and the second counts as new.
    input().keyEvent("escape", false);
    world.step(1);
    EXPECT_EQ(timeScale(), 1);
    EXPECT_FALSE(world.find("LevelKit/PParent")->activeSelf());
    input().keyEvent("escape", true);
    world.step(1);
    input().keyEvent("escape", false);
    // Escape pauses like the button, with the 0.2 s delay, so time has to be stepped before the
    // scale reads 0.
    world.stepSeconds(0.3f);
    EXPECT_EQ(timeScale(), 0);
}

TEST_F(Level, NoPauseOverAResultPanel) {
    world.engine().sendMessage(*gm->object(), "LevelFail");
    // Both other ways into a pause, losing focus and Escape, are tried while the failed panel is
    // up.
    world.engine().applicationPaused(true);
    input().keyEvent("escape", true);
    world.step(2);
    EXPECT_EQ(timeScale(), 1);
    EXPECT_FALSE(world.find("LevelKit/PParent")->activeSelf());
}

// Pause pressed just before a result: the result wins, with its panel alone, the game running
// (the result's advertisement waits for no one) and Escape bringing nothing back behind it.
TEST_F(Level, AResultCancelsAPendingOrShownPause) {
    struct Case {
        const char* name;
        float pausedFor; // before the result: 0.1 s pending, 0.5 s in force
        bool complete;
        const char* panel;
    };
    for (const Case& c : {Case{"pending, then fail", 0.1f, false, "LevelKit/LFParent"},
                          Case{"pending, then complete", 0.1f, true, "LevelKit/LCParent"},
                          Case{"in force, then fail", 0.5f, false, "LevelKit/LFParent"}}) {
        SCOPED_TRACE(c.name);
        load("Level1");
        gm->PauseGame();
        world.stepSeconds(c.pausedFor);
        if (c.complete)
            gm->SalesFinihed = gm->TargetSale;
        else
            world.engine().sendMessage(*gm->object(), "LevelFail");
        // Long enough for the pending stop at 0.2 s and for the complete panel, which comes about
        // 2 s after the result.
        world.stepSeconds(2.5f);
        EXPECT_EQ(timeScale(), 1);
        EXPECT_FALSE(world.find("LevelKit/PParent")->activeSelf());
        EXPECT_TRUE(world.find(c.panel)->activeSelf());
        input().keyEvent("escape", true);
        world.step(1);
        input().keyEvent("escape", false);
        world.stepSeconds(0.5f);
        EXPECT_FALSE(world.find("LevelKit/inGame")->activeSelf()) << "Escape brought the HUD back";
        EXPECT_FALSE(world.find("LevelKit/PParent")->activeSelf());
        gm->PauseGame(); // the HUD's pause button is gone with it; nor does its handler act
        world.stepSeconds(0.5f);
        EXPECT_EQ(timeScale(), 1);
    }
}

// SOUND on the pause card is the settings screen's switch: a press anywhere on the button
// turns the sound off and on, stores the choice and shows it in its picture.
TEST_F(Level, ThePauseCardsSoundButtonSwitchesTheSound) {
    gm->PauseGame();
    world.stepSeconds(0.5f);
    // Time is stopped here, so the presses below also show that the button works at a time scale
    // of 0.
    ASSERT_EQ(timeScale(), 0);
    auto* audio = platform::AudioModule::of(world.engine());
    const auto& icon = image("PParent/Card/PSound/Icon");
    EXPECT_EQ(icon.sprite.name(), "SpeakerOn");
    const platform::Vec2 c = world.find("LevelKit/PParent/Card/PSound")
                                 ->getComponent<platform::ScreenRect>()
                                 ->screenCentre();
    const platform::Vec2 at{c.x + 30, world.engine().screenSize().y - c.y}; // off the icon
    // The sound starts on, so the first press stores "Off" and the second "On". The same word
    // completes the sprite's name, SpeakerOff or SpeakerOn.
    for (const char* stored : {"Off", "On"}) {
        input().touchEvent(4, at, platform::TouchPhase::Began);
        world.step(1);
        input().touchEvent(4, at, platform::TouchPhase::Ended);
        world.step(1);
        EXPECT_EQ(world.prefs().getString("Sound"), stored);
        EXPECT_EQ(icon.sprite.name(), std::string("Speaker") + stored);
        EXPECT_EQ(audio->volume(), std::string(stored) == "On" ? 1 : 0);
    }
}

TEST_F(Level, PanelButtonsSwitchScenes) {
    platform::SceneManager::of(world.engine())
        .setList({"Level1", "Menu", "VehicleSel", "Settings", "Store"});
    // `setsTimeScale` tells whether the click itself puts the time scale back to 1. The retry
    // button is the one that leaves it at 0.
    struct {
        const char* button;
        const char* scene;
        bool setsTimeScale;
    } cases[] = {
        {"PParent/Card/PHome", "Menu", true},       {"PParent/Card/PSettings", "Settings", true},
        {"PParent/Card/PRestart", "Level1", true},  {"LCParent/Card/LCNext", "VehicleSel", true},
        {"LCParent/Card/LCHome", "Menu", true},     {"LFParent/Card/LFHome", "Menu", true},
        {"LFParent/Card/LFRetry", "Level1", false}, {"PParent/Card/PStore", "Store", true},
    };
    for (auto c : cases) {
        SCOPED_TRACE(c.button);
        load("Level1");
        const std::string path = std::string("LevelKit/") + c.button;
        // The paths have the form panel/Card/button, so two parents up from the button is the
        // panel, which starts hidden.
        world.find(path)->parent()->parent()->setActive(true); // its panel
        // Stopped by hand, so a scale of 1 after the click can come only from the button's
        // handler.
        world.engine().setTimeScale(0);
        world.find(path)->getComponent<platform::Button>()->click();
        EXPECT_TRUE(world.engine().scenes().hasPendingSwitch());
        EXPECT_EQ(timeScale(), c.setsTimeScale ? 1 : 0);
        // Just these two targets are followed into the new scene; for the others the pending
        // switch is enough, and the next case loads its level afresh.
        if (std::string(c.scene) == "Menu" || std::string(c.scene) == "Level1") {
            world.step(1);
            EXPECT_EQ(world.engine().scenes().activeSceneName(), c.scene);
        }
    }
    EXPECT_TRUE(world.logged("Retry"));
}

// ---------------------------------------------------------------- whole levels

// Pedals down the street and brakes into each ring, as a newcomer would; even the whole street
// (all three customers) fits in the time.
TEST_F(Level, AScriptedRideWinsLevel1InTime) {
    gm->TargetSale = 3;
    input().touchEvent(3, {640, 300}, platform::TouchPhase::Began); // dismiss the help
    world.step(1);
    input().touchEvent(3, {640, 300}, platform::TouchPhase::Ended);
    for (int n = 1; n <= 3; ++n) {
        // The aim is one unit short of the customer, and the gas is released 1.2 before that. For
        // a point at z = 50 the pedal comes up at 47.8 and the bicycle rolls and brakes into the
        // ring from there.
        const float stopAt = pointPosition(n).z - 1.0f;
        hold("gasPedal").OnPointerDown();
        // At most 20 s of gas, and below at most 3 s of braking, so a ride that gets stuck ends at
        // the assertion on the delivery instead of looping for ever.
        for (int i = 0; i < 60 * 20 && body->object()->node().position().z < stopAt - 1.2f; ++i)
            world.step(1);
        hold("gasPedal").OnPointerUp();
        hold("brakePedal").OnPointerDown();
        for (int i = 0; i < 60 * 3 && !deliver(n)->Delivered; ++i)
            world.step(1);
        hold("brakePedal").OnPointerUp();
        ASSERT_TRUE(deliver(n)->Delivered) << "point " << n;
    }
    EXPECT_TRUE(gm->LevelCompleted);
    EXPECT_GT(TimeManager::guiTime, 5) << "with time to spare";
    // An average of 80 per customer, not a minimum for each: payments of 100, 100 and 50 make 250
    // and also pass.
    EXPECT_GE(todaySale(), 3 * 80);
    world.stepSeconds(2.1f);
    EXPECT_TRUE(world.find("LevelKit/LCParent")->activeSelf());
}

} // namespace
} // namespace test
