// The whole front-end chain from launch, headless, through the game's own command line: the
// scripted presses a player would make, the scene switches the log names, and the saved
// entries they leave behind.
#include "support/GameLog.h"
#include "support/TestWorld.h"

#include "common/PrefKeys.h"
#include "platform/prefs/Prefs.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <vector>

namespace {

std::string readFile(const std::string& path) {
    std::ifstream in(path);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

struct GameRun {
    std::string log, out;
    int code;
};

GameRun runGame(const test::TempDir& dir, const std::string& args) {
    const std::string log = dir.file("game.log"), out = dir.file("out.txt");
    // No advertising: an app-open advertisement would cover the screens these walks press
    // (the walks through advertisements are in tests/ads).
    const std::string cmd =
        std::string(CC_BINARY_DIR) + "/cone-courier --headless --ads none --prefs " +
        dir.file("progress.db") + " --log " + log + " " + args + " > " + out + " 2>&1";
    const int code = std::system(cmd.c_str());
    return {readFile(log), readFile(out), code};
}

TEST(FrontEndChain, ABareLaunchEndsOnTheMenu) {
    test::TempDir dir;
    const GameRun r = runGame(dir, "--seconds 6");
    ASSERT_EQ(r.code, 0) << r.out;
    EXPECT_EQ(test::scenesLoaded(r.log), (std::vector<std::string>{"Startup", "Menu"}));
}

TEST(FrontEndChain, LaunchToTheLevelWithABicycleBoughtOnTheWay) {
    test::TempDir dir;
    std::ofstream(dir.file("walk.json")) << R"({"events": [
        {"t": 5.5, "press": "PlayButton"}, {"t": 5.6, "release": "PlayButton"},
        {"t": 6.5, "press": "NextBtn"}, {"t": 6.6, "release": "NextBtn"},
        {"t": 9.8, "press": "BuyBtn"}, {"t": 9.9, "release": "BuyBtn"},
        {"t": 10.2, "press": "ContinueBtn"}, {"t": 10.3, "release": "ContinueBtn"},
        {"t": 12.0, "press": "Level1"}, {"t": 12.1, "release": "Level1"}]})";
    const GameRun r =
        runGame(dir, "--seconds 13 --pref TotalMoney=1500 --input " + dir.file("walk.json"));
    ASSERT_EQ(r.code, 0) << r.out;
    std::vector<std::string> want{"Startup",    "Menu",           "Loading",
                                  "VehicleSel", "LevelSelection", "Loading"};
    test::TestWorld probe;
    const bool levelExists = probe.engine().scenes().indexOf("Level1") >= 0;
    if (levelExists) want.push_back("Level1");
    EXPECT_EQ(test::scenesLoaded(r.log), want) << r.log;

    auto prefs = platform::Prefs::open(dir.file("progress.db"));
    EXPECT_EQ(prefs->getInt(PrefKeys::TotalMoney), 500);
    EXPECT_EQ(prefs->getInt(PrefKeys::CycleStatusKey(1)), 1);
    EXPECT_EQ(prefs->getInt(PrefKeys::CycleStatusKey(2)), 1);
    EXPECT_FALSE(prefs->hasKey(PrefKeys::CycleStatusKey(3)));
    EXPECT_EQ(prefs->getInt(PrefKeys::SelectedCycle), 2);
    EXPECT_EQ(prefs->getInt(PrefKeys::TotalUnlockedlevels), 1);
    EXPECT_EQ(prefs->getInt(PrefKeys::Level), 1);
    // No screen on this way carries a sound switch, so the sound entries stay unwritten.
    EXPECT_FALSE(prefs->hasKey(PrefKeys::OneTimeSoundCheck));
}

TEST(FrontEndChain, InspectReadsTheCarousel) {
    test::TempDir dir;
    std::ofstream(dir.file("next.json")) << R"({"events": [
        {"t": 0.5, "press": "NextBtn"}, {"t": 0.6, "release": "NextBtn"}]})";
    const GameRun r =
        runGame(dir, "--scene VehicleSel --seconds 1.5 --input " + dir.file("next.json") +
                         " --inspect VehicleSel --inspect Vehicle2 --inspect PriceLable");
    ASSERT_EQ(r.code, 0) << r.out;
    EXPECT_NE(r.out.find("\"CurIndex\":2"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("\"CanChange\":false"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("Cost :$1000"), std::string::npos) << r.out;
}

} // namespace

namespace {

// The ways out of a level lead where the front end expects, with the game running again.
TEST(FrontEndChain, LevelPanelsLeadBackIntoTheFrontEnd) {
    struct Case {
        const char* button;
        const char* to;
        bool paused; // the pause panel was open
    } cases[] = {{"_LCNext", "VehicleSel", false}, {"_LCHome", "Menu", false},
                 {"_LFHome", "Menu", false},       {"_PHome", "Menu", true},
                 {"_PSetting", "Settings", true},  {"_PRestart", "Level1", true},
                 {"_LFRetry", "Level1", false}};
    for (const Case& c : cases) {
        test::TestWorld world;
        ASSERT_TRUE(world.loadScene("Level1"));
        world.step(3);
        platform::Component* gm = nullptr;
        for (const auto& o : world.engine().objects())
            if (o && o->activeInHierarchy())
                if (auto* g = o->getComponentByTypeName("GameManager")) gm = g;
        ASSERT_TRUE(gm) << c.button;
        if (c.paused) world.engine().setTimeScale(0);
        ASSERT_TRUE(world.engine().callMethod(*gm, c.button)) << c.button;
        world.step(2);
        EXPECT_EQ(world.engine().scenes().activeSceneName(), c.to) << c.button;
        if (std::string(c.to) == "Settings") {
            // The settings screen's only way out is the menu, which runs the game again.
            world.engine().scenes().loadScene("Menu");
            world.step(2);
        }
        if (std::string(c.to) != "Level1") EXPECT_EQ(world.engine().timeScale(), 1) << c.button;
    }
}

} // namespace
