/*
 * Runs parseCommandLine on made-up argument lists and checks both the options it fills and the
 * error text it returns, which is empty on success. The helper puts a program name in front and
 * passes a small list of game flags, so engine flags and game flags go through the same call. Most
 * tests are tables of accepted and refused values, with a new AppOptions for each case so that
 * nothing carries over. The help text is checked against the same flag list.
 */
#include "platform/app/CommandLine.h"

#include <gtest/gtest.h>

#include <vector>

using namespace platform;

namespace {

// The third field names the value in the help text. When it is empty the flag takes no value, and
// the argument after it is read as a flag of its own.
const std::vector<GameFlag> kFlags = {{"--ride", "rides by itself", ""},
                                      {"--level-seed", "seeds the level", "N"}};

// Takes the list by value because it inserts the program name as argv[0]. Without that the first
// real argument would stand in the program's place.
std::string parse(std::vector<const char*> args, AppOptions& o) {
    args.insert(args.begin(), "cone-courier");
    return parseCommandLine(static_cast<int>(args.size()), args.data(), o, kFlags);
}

} // namespace

TEST(CommandLine, GameFlagsAreParsedInOrderBesideTheEnginesOwn) {
    AppOptions o;
    // A repeated game flag is kept twice, in the order given, and --headless sets its own option
    // without entering that list. The "x" shows that the value is passed on as text and not
    // checked against the N of the help.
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
    // A flag must match in full: "--rid" is not completed to "--ride", and a value joined with "="
    // is not split off.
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
    const std::string help = commandLineHelp("some-game", kFlags);
    // rfind with position 0 can match only at the start, so this asks whether the help begins with
    // the usage line.
    EXPECT_EQ(help.rfind("usage: some-game [options]\n", 0), 0u);
    EXPECT_NE(help.find("--ride"), std::string::npos);
    EXPECT_NE(help.find("--level-seed N"), std::string::npos);
    EXPECT_NE(help.find("seeds the level"), std::string::npos);
    EXPECT_EQ(commandLineHelp("some-game").find("--ride"), std::string::npos);
}

TEST(CommandLine, AdvertisingFlags) {
    AppOptions o;
    // --ads-fault may be given more than once and the faults add up: two are set here and the
    // third stays false.
    ASSERT_EQ(parse({"--ads", "none", "--ads-fault", "no-fill", "--ads-fault", "show-failure",
                     "--ads-load-delay", "2.5", "--ads-countdown", "0", "--network", "off",
                     "--analytics-out", "/tmp/a.jsonl"},
                    o),
              "");
    EXPECT_EQ(o.ads.network, AdNetworkSettings::Network::None);
    EXPECT_TRUE(o.ads.noFill && o.ads.showFailure && !o.ads.loadError);
    EXPECT_EQ(o.ads.loadDelay, 2.5);
    EXPECT_EQ(o.ads.countdown, 0);
    // An optional with three states: forced off as here, forced on, or empty when the flag is
    // absent.
    EXPECT_EQ(o.ads.reachable, std::optional<bool>(false));
    EXPECT_EQ(o.analyticsOut, "/tmp/a.jsonl");
    AppOptions d;
    ASSERT_EQ(parse({}, d), "");
    EXPECT_EQ(d.ads.network, AdNetworkSettings::Network::Test);
    EXPECT_FALSE(d.ads.reachable.has_value()); // the platform's answer unless told otherwise

    // Unknown words, a negative delay, a countdown that is not a number, a delay of 601, and a
    // flag with nothing after it.
    const std::vector<std::vector<const char*>> bad{
        {"--ads", "real"},
        {"--ads-fault", "slow"},
        {"--network", "maybe"},
        {"--ads-load-delay", "-1"},
        {"--ads-countdown", "nan"},
        {"--ads-load-delay", "601"},
        {"--ads"},
    };
    for (const auto& args : bad) {
        AppOptions b;
        EXPECT_NE(parse(args, b), "") << args[0];
    }
}

// A number the saved entry cannot hold is refused rather than stored as text that reads as 0;
// what fits, and text that only starts with digits, go through as before.
TEST(CommandLine, PrefNumbersMustFitAnEntry) {
    // The limits are those of a signed 32-bit integer, tested on both sides: 2147483647 passes and
    // 2147483648 does not, -2147483648 passes and -2147483649 does not. The longest number
    // overflows 64 bits as well, so it must not slip through by wrapping round.
    struct Case {
        const char* pref;
        bool refused;
    } cases[] = {
        {"TotalMoney=99999999999", true}, {"TotalMoney=2147483648", true},
        {"TotalMoney=-2147483649", true}, {"TotalMoney=99999999999999999999999", true},
        {"TotalMoney=2147483647", false}, {"TotalMoney=-2147483648", false},
        {"TotalMoney=007", false},        {"Sound=Off", false},
        {"Name=12 monkeys", false},       {"Dash=-", false},
    };
    for (const Case& c : cases) {
        AppOptions o;
        const std::string error = parse({"--pref", c.pref}, o);
        EXPECT_EQ(!error.empty(), c.refused) << c.pref << ": " << error;
        // The wording is checked too, so that a refusal for some other reason does not count.
        if (c.refused) EXPECT_NE(error.find("does not fit"), std::string::npos) << error;
    }
}

TEST(CommandLine, SafeAreaTakesFourPixelCounts) {
    // The four numbers keep the order in which they were typed.
    AppOptions o;
    ASSERT_EQ(parse({"--safe-area", "100,0,24,8"}, o), "");
    EXPECT_EQ(o.safeInsets, Vec4(100, 0, 24, 8));
    // Too few numbers, too many, a letter, a negative count and an empty field each get the same
    // message.
    for (const char* bad : {"100,0,24", "100,0,24,8,1", "a,0,0,0", "-1,0,0,0", "1,,0,0"}) {
        AppOptions b;
        EXPECT_NE(parse({"--safe-area", bad}, b).find("--safe-area needs"), std::string::npos)
            << bad;
    }
}

TEST(CommandLine, QualityAndFrameStats) {
    struct Case {
        std::vector<const char*> args;
        std::optional<Quality> quality;
        const char* error; // "" when accepted
    };
    // Without the flag the quality stays empty, which is distinct from any of the three levels.
    // The refused rows leave quality unset because it is not compared for them.
    const Case cases[] = {
        {{}, std::nullopt, ""},
        {{"--quality", "low"}, Quality::Low, ""},
        {{"--quality", "medium"}, Quality::Medium, ""},
        {{"--quality", "high"}, Quality::High, ""},
        {{"--quality", "ultra"}, std::nullopt, "--quality needs low, medium or high, got 'ultra'"},
        {{"--quality"}, std::nullopt, "--quality needs a value"},
    };
    for (const Case& c : cases) {
        AppOptions o;
        const std::string e = parse(c.args, o);
        // The label for failure messages. back() must not be called on the empty list of the first
        // case.
        const std::string what = c.args.empty() ? "(none)" : c.args.back();
        // The first character of the expected error is zero for "", which marks a case that must
        // be accepted.
        if (*c.error) {
            EXPECT_NE(e.find(c.error), std::string::npos) << what << ": " << e;
        } else {
            EXPECT_EQ(e, "") << what;
            EXPECT_EQ(o.quality, c.quality) << what;
        }
    }
    AppOptions o;
    ASSERT_EQ(parse({"--frame-stats", "/tmp/f.tsv"}, o), "");
    EXPECT_EQ(o.frameStats, "/tmp/f.tsv");
}

TEST(CommandLine, SceneSwitchesNameASceneAndATime) {
    struct Case {
        const char* arg;
        double t;
        const char* scene; // nullptr: refused
    };
    const Case cases[] = {
        {"Level7@3", 3, "Level7"}, {"Menu@0", 0, "Menu"},       {"a@b@1.5", 1.5, "a@b"},
        {"Level7", 0, nullptr},    {"@3", 0, nullptr},          {"Level7@", 0, nullptr},
        {"Level7@-1", 0, nullptr}, {"Level7@soon", 0, nullptr},
    };
    for (const Case& c : cases) {
        AppOptions o;
        const std::string e = parse({"--switch-to", c.arg}, o);
        if (!c.scene) {
            EXPECT_NE(e.find("--switch-to needs NAME@SECONDS"), std::string::npos) << c.arg;
            continue;
        }
        ASSERT_EQ(e, "") << c.arg;
        ASSERT_EQ(o.switches.size(), 1u) << c.arg;
        // Each switch is stored with the time first and the scene second, the reverse of how it is
        // typed.
        EXPECT_EQ(o.switches[0].first, c.t) << c.arg;
        EXPECT_EQ(o.switches[0].second, c.scene) << c.arg;
    }
}
