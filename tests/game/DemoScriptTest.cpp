// The README's headless demo, run from its own script: it reaches the bicycle screen and moves
// the carousel on, with the start-up advertisement showing (network up) and without one.
#include "support/TestWorld.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdio>
#include <fstream>
#include <sstream>

namespace {

std::string run(const std::string& cmd) {
    std::string out;
    if (FILE* p = ::popen((cmd + " 2>/dev/null").c_str(), "r")) {
        char buf[4096];
        size_t n;
        while ((n = std::fread(buf, 1, sizeof buf, p)) > 0)
            out.append(buf, n);
        ::pclose(p);
    }
    return out;
}

std::string slurp(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

} // namespace

TEST(DemoScript, WalksToTheBicycleScreenOnlineAndOffline) {
    struct Case {
        const char* network;
        bool advertisement; // the app-open advertisement shows and the demo closes it
    };
    for (const Case& c : {Case{"on", true}, Case{"off", false}}) {
        SCOPED_TRACE(c.network);
        test::TempDir dir;
        const std::string out =
            run("bash " CC_SOURCE_DIR "/scripts/demo " CC_BINARY_DIR "/cone-courier " + dir.path() +
                " --network " + c.network + " --prefs " + dir.file("p.db") + " --log " +
                dir.file("game.log"));
        const std::string log = slurp(dir.file("game.log"));
        ASSERT_FALSE(out.empty()) << log;
        const auto sel = nlohmann::json::parse(out.substr(0, out.find('\n')));
        EXPECT_EQ(sel["path"], "VehicleSel") << out;
        EXPECT_EQ(sel["components"]["VehicleSel"]["CurIndex"], 2); // Next moved it on
        EXPECT_EQ(log.find("no on-screen element"), std::string::npos) << log;
        EXPECT_EQ(log.find("App open ad closed.") != std::string::npos, c.advertisement);
        EXPECT_EQ(log.find("App open ad recorded a click."), std::string::npos);
        EXPECT_TRUE(std::ifstream(dir.file("demo-menu.png")).good());
    }
}
