#include "platform/app/CommandLine.h"

#include <gtest/gtest.h>

#include <vector>

using namespace platform;

namespace {

const std::vector<GameFlag> kFlags = {{"--ride", "rides by itself", ""},
                                      {"--level-seed", "seeds the level", "N"}};

std::string parse(std::vector<const char*> args, AppOptions& o) {
    args.insert(args.begin(), "cone-courier");
    return parseCommandLine(static_cast<int>(args.size()), args.data(), o, kFlags);
}

} // namespace

TEST(CommandLine, GameFlagsAreParsedInOrderBesideTheEnginesOwn) {
    AppOptions o;
    ASSERT_EQ(parse({"--level-seed", "7", "--headless", "--ride", "--level-seed", "x"}, o), "");
    EXPECT_TRUE(o.headless);
    ASSERT_EQ(o.gameFlags.size(), 3u);
    EXPECT_EQ(o.gameFlags[0].name, "--level-seed");
    EXPECT_EQ(o.gameFlags[0].value, "7");
    EXPECT_EQ(o.gameFlags[1].name, "--ride");
    EXPECT_EQ(o.gameFlags[1].value, "");
    EXPECT_EQ(o.gameFlags[2].value, "x");
}

TEST(CommandLine, GameFlagErrors) {
    struct Case {
        std::vector<const char*> args;
        const char* error;
    };
    const Case cases[] = {
        {{"--level-seed"}, "--level-seed needs a value"},
        {{"--rid"}, "unknown argument '--rid'"},
        {{"--ride=1"}, "unknown argument '--ride=1'"},
    };
    for (const Case& c : cases) {
        AppOptions o;
        EXPECT_NE(parse(c.args, o).find(c.error), std::string::npos) << c.args[0];
    }
    // Without the game's list the engine knows none of them.
    AppOptions o;
    const char* argv[] = {"cone-courier", "--ride"};
    EXPECT_NE(parseCommandLine(2, argv, o), "");
}

TEST(CommandLine, HelpListsTheGameFlags) {
    const std::string help = commandLineHelp(kFlags);
    EXPECT_NE(help.find("--ride"), std::string::npos);
    EXPECT_NE(help.find("--level-seed N"), std::string::npos);
    EXPECT_NE(help.find("seeds the level"), std::string::npos);
    EXPECT_EQ(commandLineHelp().find("--ride"), std::string::npos);
}
