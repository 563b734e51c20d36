// The game as a player starts it: --autopilot on the command line completes a level, and the
// saved progress shows it.
#include "common/PrefKeys.h"
#include "platform/prefs/Prefs.h"
#include "support/TestWorld.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdio>
#include <sstream>

namespace {

// Runs the game binary; returns its standard output (the --inspect lines).
std::string run(const std::string& args) {
    const std::string cmd = std::string(CC_BINARY_DIR) + "/cone-courier " + args + " 2>/dev/null";
    std::string out;
    if (FILE* p = ::popen(cmd.c_str(), "r")) {
        char buf[4096];
        size_t n;
        while ((n = std::fread(buf, 1, sizeof buf, p)) > 0)
            out.append(buf, n);
        ::pclose(p);
    }
    return out;
}

} // namespace

TEST(AutopilotCommandLine, CompletesTheLevelAndStoresTheProgress) {
    struct Case {
        int level;
        int unlocked, unlockedAfter; // raised only when the level was the highest unlocked
    };
    for (const Case& c : {Case{2, 2, 3}, Case{3, 7, 7}}) {
        test::TempDir dir;
        const std::string prefs = dir.file("progress.db");
        const std::string out =
            run("--headless --scene Level" + std::to_string(c.level) +
                " --autopilot --seconds 60 --prefs " + prefs + " --log " + dir.file("game.log") +
                " --pref TotalMoney=1000 --pref TotalUnlockedlevels=" + std::to_string(c.unlocked) +
                " --inspect LevelKit/LCParent --inspect Autopilot");
        std::istringstream lines(out);
        std::string panel, pilot;
        std::getline(lines, panel);
        std::getline(lines, pilot);
        ASSERT_FALSE(panel.empty()) << "no output from the game";
        EXPECT_EQ(nlohmann::json::parse(panel)["active"], true) << panel;
        EXPECT_EQ(nlohmann::json::parse(pilot)["components"]["Autopilot"]["mode"], "done");

        auto saved = platform::Prefs::open(prefs);
        const int earned = saved->getInt(PrefKeys::TodaySale);
        EXPECT_GE(earned, 50 * c.level); // every delivery pays at least 50
        EXPECT_EQ(saved->getInt(PrefKeys::TotalMoney), 1000 + earned);
        EXPECT_EQ(saved->getInt(PrefKeys::TotalUnlockedlevels), c.unlockedAfter);
    }
}
