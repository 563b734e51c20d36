// The game binary from launch with the test network: the app-open advertisement after the
// start-up fill, the store's rewarded coins watched, closed early, and refused by faults, over
// two launches on one progress file.
#include "common/PrefKeys.h"
#include "platform/prefs/Prefs.h"
#include "support/InputScript.h"
#include "support/TestWorld.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

using test::tap;

namespace {

struct Launch {
    std::string log;
    int code;
};

Launch launch(const test::TempDir& dir, const std::string& flags, const std::string& events) {
    std::ofstream(dir.file("walk.json")) << R"({"events": [)" << events << "]}";
    const std::string cmd =
        std::string(CC_BINARY_DIR) + "/cone-courier --headless --prefs " + dir.file("progress.db") +
        " --analytics-out " + dir.file("analytics.jsonl") + " --log " + dir.file("game.log") +
        " --input " + dir.file("walk.json") + " " + flags + " > " + dir.file("out.txt") + " 2>&1";
    const int code = std::system(cmd.c_str());
    std::ifstream in(dir.file("game.log"));
    std::stringstream ss;
    ss << in.rdbuf();
    std::remove(dir.file("game.log").c_str());
    return {ss.str(), code};
}

int occurrences(const std::string& text, const std::string& line) {
    int n = 0;
    for (size_t at = text.find(line); at != std::string::npos; at = text.find(line, at + 1))
        ++n;
    return n;
}

} // namespace

TEST(AdsChain, AppOpenThenRewardedCoinsOverTwoLaunches) {
    test::TempDir dir;
    // The fill completes at 2 s and shows the app-open advertisement; it is closed at 3 s.
    // The menu comes at 5 s; the store; a rewarded advertisement watched to the end (5 s and
    // its end card), then one closed early.
    const std::string walk = tap(3, "adClose") + "," + tap(5.5, "Store") + "," +
                             tap(6.5, "RewardBtn") + "," + tap(14, "RewardBtn") + "," +
                             tap(15.5, "adClose");
    Launch first = launch(dir, "--network on --seconds 17 --pref ADSFirstCall=3", walk);
    ASSERT_EQ(first.code, 0) << first.log;
    EXPECT_EQ(occurrences(first.log, "SHOW OPEN"), 1);
    EXPECT_EQ(occurrences(first.log, "App open ad opened."), 1);
    EXPECT_EQ(occurrences(first.log, "App open ad closed."), 1);
    EXPECT_EQ(occurrences(first.log, "Rewarded ad opening."), 2) << first.log;
    EXPECT_EQ(occurrences(first.log, "Rewarded ad closed."), 2);
    auto prefs = platform::Prefs::open(dir.file("progress.db"));
    EXPECT_EQ(prefs->getInt(PrefKeys::TotalMoney), 5000);
    EXPECT_EQ(prefs->getInt(PrefKeys::FirstTimeUser), 1);
    EXPECT_FALSE(prefs->hasKey(PrefKeys::ADSFirstCall));
    prefs.reset();

    // Second launch: no fill, then the network off. The presses add nothing and the game goes
    // on to the end of its run.
    const std::string store = tap(5.5, "Store") + "," + tap(6.5, "RewardBtn");
    for (const char* flags : {"--network on --ads-fault no-fill", "--network off"}) {
        Launch again = launch(dir, std::string(flags) + " --seconds 9", store);
        ASSERT_EQ(again.code, 0) << flags;
        EXPECT_EQ(occurrences(again.log, "Rewarded ad is not ready yet."), 1) << flags;
        EXPECT_EQ(occurrences(again.log, "Rewarded ad opening."), 0) << flags;
        EXPECT_EQ(occurrences(again.log, "App open ad opened."), 0) << flags;
        EXPECT_NE(again.log.find("scene 'Store' loaded"), std::string::npos) << flags;
    }
    prefs = platform::Prefs::open(dir.file("progress.db"));
    EXPECT_EQ(prefs->getInt(PrefKeys::TotalMoney), 5000);
    EXPECT_EQ(prefs->getInt(PrefKeys::FirstTimeUser), 1);
    EXPECT_FALSE(prefs->hasKey(PrefKeys::ADSFirstCall));

    std::ifstream events(dir.file("analytics.jsonl"));
    std::string line, all;
    int lines = 0;
    while (std::getline(events, line)) {
        ++lines;
        all += line;
    }
    EXPECT_EQ(lines, 1);
    EXPECT_NE(all.find("\"App_First_Install\""), std::string::npos);
}
