// A newcomer's whole loop through the game binary with the test advertising network on: the
// app-open advertisement closed, a level ridden by the autopilot and won, the interstitial over
// the result, home, and the money earned there spent on a bicycle. Each piece has its own
// tests; this one catches the seams between them (a button under an advertisement, a scene
// name, a controller missing after a switch).
#include "common/PrefKeys.h"
#include "platform/prefs/Prefs.h"
#include "support/GameLog.h"
#include "support/InputScript.h"
#include "support/TestWorld.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <vector>

using test::tap;

TEST(PlayerLoop, LaunchRideWinAndSpendTheEarningsWithAdvertising) {
    test::TempDir dir;
    // The app-open advertisement shows at 2 s and is closed at 3 s; the menu comes at 5 s.
    // Level 1 starts at about 10.5 s and the autopilot wins it well before 45 s; by then the
    // interstitial (0.85 s after the panel, 5 s long) has run out.
    std::ofstream(dir.file("walk.json"))
        << R"({"events": [)" << tap(3, "adClose") << "," << tap(6, "PlayButton") << ","
        << tap(8, "ContinueBtn") << "," << tap(10, "Level1") << "," << tap(45, "LCHome") << ","
        << tap(47, "PlayButton") << "," << tap(49, "NextBtn") << "," << tap(53, "BuyBtn") << "]}";
    const std::string cmd = std::string(CC_BINARY_DIR) +
                            "/cone-courier --headless --network on --autopilot --seconds 54 " +
                            "--pref TotalMoney=900 --prefs " + dir.file("progress.db") + " --log " +
                            dir.file("game.log") + " --input " + dir.file("walk.json") + " > " +
                            dir.file("out.txt") + " 2>&1";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    std::ifstream in(dir.file("game.log"));
    std::stringstream ss;
    ss << in.rdbuf();
    const std::string log = ss.str();

    const std::vector<std::string> want{"Startup",        "Menu",      "Loading", "VehicleSel",
                                        "LevelSelection", "Loading",   "Level1",  "Menu",
                                        "Loading",        "VehicleSel"};
    EXPECT_EQ(test::scenesLoaded(log), want) << log;
    EXPECT_NE(log.find("App open ad closed."), std::string::npos);
    EXPECT_NE(log.find("Interstitial ad 1 opening."), std::string::npos);
    EXPECT_EQ(log.find("input script:"), std::string::npos) << "a press found no button";

    auto prefs = platform::Prefs::open(dir.file("progress.db"));
    EXPECT_EQ(prefs->getInt(PrefKeys::TotalUnlockedlevels), 2);
    EXPECT_EQ(prefs->getInt(PrefKeys::TodaySale), 100);
    // 900 + the 100 earned buys the second bicycle at exactly its price.
    EXPECT_EQ(prefs->getInt(PrefKeys::TotalMoney), 0);
    EXPECT_EQ(prefs->getInt(PrefKeys::CycleStatusKey(2)), 1);
    EXPECT_EQ(prefs->getInt(PrefKeys::SelectedCycle), 2);
}
