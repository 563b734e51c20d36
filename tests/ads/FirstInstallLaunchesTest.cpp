// The first-install event over real launches of the game: exactly once, whether a launch was
// killed before or after writing it, or could not write it at all.
#include "platform/prefs/Prefs.h"
#include "support/TestWorld.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

namespace {

void launch(const test::TempDir& dir, const std::string& events, const std::string& more = "") {
    const std::string cmd = std::string(CC_BINARY_DIR) +
                            "/cone-courier --headless --scene Startup --seconds 1 --ads none" +
                            " --prefs " + dir.file("p.db") + " --log " + dir.file("game.log") +
                            " --analytics-out " + events + " " + more + " >/dev/null 2>&1";
    ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
}

int firstInstalls(const std::string& path) {
    int n = 0;
    std::ifstream in(path);
    for (std::string l; std::getline(in, l);)
        n += l.find("\"name\":\"App_First_Install\"") != std::string::npos;
    return n;
}

} // namespace

TEST(FirstInstallLaunches, TheEventArrivesExactlyOnce) {
    struct Case {
        const char* name;
        // What an earlier, interrupted first launch left: its pending mark and/or the line.
        bool pendingLeft, lineLeft;
    };
    for (const Case& c : {Case{"fresh", false, false}, Case{"killed before the write", true, false},
                          Case{"killed after the write", true, true}}) {
        SCOPED_TRACE(c.name);
        test::TempDir dir;
        const std::string events = dir.file("events.jsonl");
        if (c.lineLeft)
            std::ofstream(events) << R"({"name":"App_First_Install","once":"App_First_Install",)"
                                  << R"("time":"2026-12-25T21:00:00.000Z"})"
                                  << "\n";
        const std::string left =
            c.pendingLeft ? "--pref FirstTimeUser=1 --pref FirstInstallPending=1" : "";
        // A headless launch may end before the analytics check has switched collection on
        // (the line is then written as the game closes, and the mark stays): the next launch
        // finds the line and writes no second one.
        for (int n = 0; n < 3; ++n) {
            launch(dir, events, n == 0 ? left : "");
            EXPECT_EQ(firstInstalls(events), 1) << "after launch " << n + 1;
        }
    }
}

TEST(FirstInstallLaunches, AnUnwritableOutputLosesNothing) {
    test::TempDir dir;
    launch(dir, dir.file("no-such-folder/events.jsonl"));
    EXPECT_EQ(platform::Prefs::open(dir.file("p.db"))->getInt("FirstInstallPending"), 1);
    const std::string events = dir.file("events.jsonl");
    launch(dir, events);
    EXPECT_EQ(firstInstalls(events), 1);
    launch(dir, events);
    EXPECT_EQ(firstInstalls(events), 1);
}
