/*
 * Walks the front-end scenes and checks where each button, key or timer leads and how the moving
 * parts animate. A scene switch is only requested by a tap or by loadScene on the scene manager
 * and takes effect in a later frame, so most tests act, settle for a few frames and then read the
 * active scene's name. Animations are sampled once a frame, at 60 frames to the second.
 * Loading::LevelToGo is static, so tests that open Loading set it first to decide whether that
 * screen stays or moves on.
 */
#include "frontend/FrontendFixture.h"

#include "common/StoreLinks.h"
#include "frontend/Loading.h"
#include "frontend/Settings.h"
#include "frontend/StoreReward.h"
#include "frontend/loadRotater.h"
#include "platform/audio/AudioModule.h"
#include "platform/render/TextMesh.h"
#include "platform/ui/Image.h"

#include <cstdlib>
#include <vector>

namespace {

using ScreensTest = FrontendTest;

TEST_F(ScreensTest, StartUpShowsTheMenuAfterFiveSeconds) {
    // Loaded without a step, so the whole wait is counted below: 4.9 s is still short of five, and
    // 0.2 s more makes 5.1.
    ASSERT_TRUE(world.loadScene(engine().scenes().list()[0]));
    EXPECT_EQ(engine().scenes().list()[1], "Menu");
    world.stepSeconds(4.9f);
    EXPECT_EQ(scene(), "Startup");
    world.stepSeconds(0.2f);
    EXPECT_EQ(scene(), "Menu");
    // The advertising controller and the progress fill came along.
    EXPECT_TRUE(world.find("AdsController"));
    EXPECT_TRUE(world.find("StartupFill"));
}

TEST_F(ScreensTest, MenuButtonsAndTheirScenes) {
    struct Case {
        const char* button;
        const char* to;
    } cases[] = {{"PlayButton", "VehicleSel"}, {"Settings", "Settings"}, {"Store", "Store"}};
    for (const Case& c : cases) {
        open("Menu");
        tap(c.button);
        // Three frames, not the usual two: Play names its target in LevelToGo and so needs time to
        // pass through Loading.
        settle(3);
        EXPECT_EQ(scene(), c.to) << c.button;
    }
    // Left by the Play case, the first of the three; the two after it do not change it.
    EXPECT_EQ(Loading::LevelToGo, "VehicleSel");
}

TEST_F(ScreensTest, TheMenuUndoesAPause) {
    engine().setTimeScale(0);
    // The menu's first frame is enough to bring the scale back, even though time stands still when
    // it begins.
    open("Menu");
    EXPECT_EQ(engine().timeScale(), 1);
}

TEST_F(ScreensTest, EscapeIsEachScreensWayBack) {
    struct Case {
        const char* from;
        const char* to;
    } cases[] = {{"VehicleSel", "Menu"},
                 {"LevelSelection", "Menu"},
                 {"Settings", "Menu"},
                 {"Store", "Menu"}};
    for (const Case& c : cases) {
        open(c.from);
        input().keyEvent("escape", true);
        world.step();
        // Let go before the switch is waited for, so the next case sends a new press and not a key
        // still held.
        input().keyEvent("escape", false);
        settle(3);
        EXPECT_EQ(scene(), c.to) << c.from;
    }
}

TEST_F(ScreensTest, LoaderPicturesCycleFromTheSecondAndPulse) {
    Loading::LevelToGo = "Nowhere"; // the screen stays: the switch is refused and logged
    open("Loading");
    EXPECT_TRUE(world.logged("scene 'Nowhere' is not in the scene list"));
    // These pointers are used for 150 frames, which works only because the refused switch keeps
    // their scene loaded.
    auto* loading = component<Loading>("Loading");
    auto* loader = component<platform::Image>("Loader");
    std::vector<std::string> seen;
    // Each starts at the far end of the alpha range, so the first sample replaces both.
    float lo = 1, hi = 0;
    for (int f = 0; f < 150; ++f) {
        const std::string s = loader->sprite.name();
        // Records a picture only when it differs from the last, so a picture shown for many frames
        // is one entry.
        if (seen.empty() || seen.back() != s) seen.push_back(s);
        lo = std::min(lo, loader->color.a);
        hi = std::max(hi, loader->color.a);
        world.step();
    }
    // Also guards the range below, which reads five entries without checking that they exist.
    ASSERT_GE(seen.size(), 6u);
    const std::vector<std::string> want{"Loader2", "Loader3", "Loader4", "Loader1", "Loader2"};
    EXPECT_EQ(std::vector<std::string>(seen.begin(), seen.begin() + 5), want);
    EXPECT_GE(loading->LoaderIndex, 1);
    EXPECT_LE(loading->LoaderIndex, 4);
    // The margin is for sampling: a frame may fall just before or after the turning point of the
    // pulse.
    EXPECT_NEAR(lo, 0.2f, 0.02f);
    EXPECT_NEAR(hi, 0.8f, 0.02f);
}

TEST_F(ScreensTest, LoadingCaptionNeverCarriesMoreThanTwoDots) {
    Loading::LevelToGo = "";
    open("Loading");
    auto* caption = component<platform::TextMesh>("Caption");
    EXPECT_EQ(caption->text, "Loading.");
    std::vector<std::string> ticks;
    for (int f = 0; f < 234; ++f) { // 3.9 s: six ticks
        if (ticks.empty() || ticks.back() != caption->text) ticks.push_back(caption->text);
        world.step();
    }
    // One starting text and six changes: the dots run from one to three and start again at one.
    // With even ticks, six changes but no seventh in 3.9 s puts them between about 0.56 and 0.65 s
    // apart.
    const std::vector<std::string> want{"Loading.",  "Loading..",  "Loading...", "Loading.",
                                        "Loading..", "Loading...", "Loading."};
    EXPECT_EQ(ticks, want);
}

TEST_F(ScreensTest, TheLoaderTurnsThreeDegreesAFrame) {
    Loading::LevelToGo = "";
    open("Loading");
    platform::SceneObject* r = world.find("Rotater");
    const float before = r->node().localEulerAngles().z;
    world.step(5);
    float turned = before - r->node().localEulerAngles().z;
    // The angle falls and may wrap below zero: from 2 to 347 gives 2 - 347 = -345, and adding 360
    // gives the 15 degrees of five frames.
    if (turned < 0) turned += 360;
    EXPECT_NEAR(turned, 15, 0.01f);
}

TEST_F(ScreensTest, MoreGamesPulsesAndStaysPressable) {
    open("Settings");
    auto* s = component<Settings>("Settings");
    platform::SceneObject* mg = world.find("mGames");
    float lo = 2, hi = 0;
    // Five seconds, long enough for the scale to reach both ends of its pulse.
    for (int f = 0; f < 60 * 5; ++f) {
        world.step();
        lo = std::min(lo, mg->node().localScale().x);
        hi = std::max(hi, mg->node().localScale().x);
    }
    EXPECT_NEAR(lo, Settings::kMinPulse, 0.01f);
    EXPECT_NEAR(hi, Settings::kMaxPulse, 0.01f);
    EXPECT_GE(s->alpha, Settings::kMinPulse);
    tap("mGames");
    // The page request is seen as a log line, and the game stays on this screen.
    EXPECT_TRUE(world.logged(StoreLinks::DeveloperPage));
    EXPECT_EQ(scene(), "Settings");
}

TEST_F(ScreensTest, TheStoreAlwaysReturnsToTheMenu) {
    for (const char* from : {"VehicleSel", "LevelSelection", "Menu"}) {
        open(from);
        // Makes each starting screen the one before the store, to show that Back does not depend
        // on it.
        engine().scenes().loadScene("Store");
        settle();
        tap("BackBtn");
        settle();
        EXPECT_EQ(scene(), "Menu") << from;
    }
}

TEST_F(ScreensTest, SceneNamesIgnoreCase) {
    open("Settings");
    ASSERT_TRUE(engine().scenes().loadScene("menu"));
    settle();
    // The active name is spelt as in the scene list, not as the caller asked for it.
    EXPECT_EQ(scene(), "Menu");
    ASSERT_TRUE(engine().scenes().loadScene("store"));
    settle();
    EXPECT_EQ(scene(), "Store");
}

TEST_F(ScreensTest, TestOverlayGoesToTheStore) {
    ASSERT_EQ(world.loadSceneJson(
                  R"({"objects": [{"name": "Overlay", "components": [{"type": "Menu1"}]}]})"),
              "");
    EXPECT_TRUE(world.logged("this"));
    // The button has no object of its own to look up, so it is hit by position. 520 is counted
    // from the top and touches from the bottom: on a screen 1080 high this is 560.
    const platform::Vec2 at{500, engine().screenSize().y - 520}; // inside "Go Store"
    touch(at, platform::TouchPhase::Began);
    touch(at, platform::TouchPhase::Ended);
    settle();
    EXPECT_EQ(scene(), "Store");
}

TEST(FrontendScenes, GeneratorAndCommittedScenesAgree) {
    const std::string cmd = "python3 " + test::sourcePath("tools/make_frontend.py") + " --check";
    // Needs python3 to run; a missing interpreter or script gives a non-zero status too, so the
    // test fails then as well.
    EXPECT_EQ(std::system(cmd.c_str()), 0) << cmd;
}

TEST_F(ScreensTest, EveryFrontEndSceneLoadsCleanly) {
    const std::vector<std::string> order{"Startup",        "Menu",     "Loading", "VehicleSel",
                                         "LevelSelection", "Settings", "Store"};
    const auto& list = engine().scenes().list();
    // The list may go on past these seven, but must not be shorter, or the range below would run
    // off its end.
    ASSERT_GE(list.size(), order.size());
    EXPECT_EQ(std::vector<std::string>(list.begin(), list.begin() + 7), order);
    // Loading is one of the scenes opened here and asks for this target, so it has to be one that
    // exists.
    Loading::LevelToGo = "Menu";
    for (const std::string& s : order) {
        EXPECT_TRUE(world.loadScene(s)) << s;
        world.step(3);
    }
    EXPECT_FALSE(world.logged("cannot load"));
}

} // namespace

namespace {

TEST_F(ScreensTest, ButtonsClickWhereTheyShould) {
    struct Case {
        const char* scene;
        const char* button;
        bool clicks;
    } cases[] = {{"VehicleSel", "NextBtn", true},
                 {"VehicleSel", "ContinueBtn", true},
                 {"Menu", "mGames", false},
                 {"Settings", "mGames", false},
                 {"Store", "RewardBtn", false}};
    // Buttons that switch scenes at once are left out: the switch itself starts and stops
    // voices in the same frame.
    for (const Case& c : cases) {
        open(c.scene);
        world.step(2);
        auto* audio = platform::AudioModule::of(engine());
        const platform::Vec2 at = centreOf(c.button);
        touch(at, platform::TouchPhase::Began);
        // Counted after the touch-down, so voices already playing, or started by the press itself,
        // are not taken for the click. Only the lift can raise the count.
        const int before = audio->activeVoices();
        input().touchEvent(1, at, platform::TouchPhase::Ended);
        world.step();
        EXPECT_EQ(audio->activeVoices() > before, c.clicks) << c.scene << " " << c.button;
    }
}

} // namespace
