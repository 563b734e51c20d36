#include "ads/AdsFixture.h"
#include "platform/prefs/Prefs.h"

#include <climits>

using namespace platform;
using namespace test;

namespace {

// What the store's rewarded-coins button hands over: 5000 coins when the reward is earned.
std::function<void()> coins(KeyValueStore& prefs) {
    return [&prefs] { prefs.setInt("TotalMoney", prefs.getInt("TotalMoney") + 5000); };
}

} // namespace

// For each fault: the money after one press of the rewarded-coins button. An earned reward is
// never lost and never paid twice; a fault costs nothing and the game goes on.
TEST_F(AdsTest, RewardedFaultTable) {
    struct Case {
        const char* name;
        std::function<void(AdNetworkSettings&)> fault;
        bool closeEarly = false;
        bool slowLoadAcrossSceneSwitch = false;
        int money; // after the press, from 100
        const char* line = nullptr;
    };
    const std::vector<Case> cases{
        {"watched to the end", [](auto&) {}, false, false, 5100, "Rewarded ad closed."},
        {"closed early", [](auto&) {}, true, false, 100, "Rewarded ad closed."},
        {"no fill", [](auto& s) { s.noFill = true; }, false, false, 100,
         "Rewarded ad failed to load."},
        {"load error", [](auto& s) { s.loadError = true; }, false, false, 100,
         "Rewarded ad failed to load with error: Internal error: the test network fails every "
         "load (--ads-fault load-error)."},
        {"show failure", [](auto& s) { s.showFailure = true; }, false, false, 100,
         "Rewarded ad failed to show with error: The test network fails every show "
         "(--ads-fault show-failure)."},
        {"offline", [](auto& s) { s.reachable = false; }, false, false, 100,
         "Rewarded ad failed to load with error: Network error: no network connection."},
        {"slow load across a scene switch", [](auto& s) { s.loadDelay = 3; }, false, true, 5100,
         "Rewarded ad closed."},
        // The network reports the one reward twice: the controller's guard pays it once.
        {"reward reported twice", [](auto& s) { s.doubleReward = true; }, false, false, 5100,
         "Rewarded ad closed."},
    };
    for (const Case& c : cases) {
        TestWorld w;
        AdSdk& ads = *w.engine().module<AdSdk>();
        ads.settings().reachable = true;
        ads.settings().countdown = 5;
        c.fault(ads.settings());
        w.prefs().setInt("TotalMoney", 100);
        ASSERT_EQ(w.loadSceneJson(controllerScene()), "") << c.name;
        if (c.slowLoadAcrossSceneSwitch) {
            w.stepSeconds(1);
            ASSERT_EQ(w.loadSceneJson(R"({"objects": [{"name": "Level1"}]})", "Level1"), "");
            w.stepSeconds(2.5f);
        } else {
            w.stepSeconds(1);
        }
        AdsController_Single* controller = AdsController_Single::instance.get();
        ASSERT_NE(controller, nullptr) << c.name;
        controller->ShowRewarded(coins(w.prefs()));
        w.step(2);
        if (c.closeEarly) {
            w.stepSeconds(2);
            ads.closeFullScreen();
        }
        w.stepSeconds(7);
        EXPECT_EQ(w.prefs().getInt("TotalMoney"), c.money) << c.name;
        EXPECT_FALSE(ads.fullScreenShowing()) << c.name;
        EXPECT_TRUE(w.logged(c.line)) << c.name << ": " << c.line;
        EXPECT_EQ(AdsController_Single::instance.get(), controller);
    }
}

// Pressing the button again straight after an advertisement: the spent one is not handed over
// again; the press logs and requests, and the next advertisement pays in full.
TEST_F(AdsTest, SecondPressAfterAWatchedAdNeverShowsTheSpentOne) {
    AdsController_Single& ads = startController();
    world.prefs().setInt("TotalMoney", 0);
    ads.ShowRewarded(coins(world.prefs()));
    for (int i = 0; i < 600 && count("Rewarded ad closed.") == 0; ++i)
        world.step(1);
    ASSERT_EQ(world.prefs().getInt("TotalMoney"), 5000);
    ASSERT_FALSE(sdk.fullScreenShowing());
    const size_t from = mark();
    ads.ShowRewarded(coins(world.prefs())); // the reload after closing is still under way
    world.step(2);
    const std::vector<std::string> lines = linesSince(from);
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[0], "E Rewarded ad is not ready yet.");
    EXPECT_EQ(lines[1], "E Request_rewardedAd");
    EXPECT_EQ(lines[2], "I Requesting Rewarded ad.");
    EXPECT_FALSE(world.logged("Rewarded ad failed to show"));
    world.stepSeconds(1);
    ads.ShowRewarded(coins(world.prefs()));
    world.stepSeconds(6.5f);
    EXPECT_EQ(world.prefs().getInt("TotalMoney"), 10000);
}

TEST_F(AdsTest, CallbackGivenWhileNothingIsReadyNeverRuns) {
    sdk.settings().loadDelay = 2;
    AdsController_Single& ads = startController(false);
    int runs = 0;
    ads.ShowRewarded([&] { ++runs; });
    world.stepSeconds(10);
    EXPECT_TRUE(ads.rewardedAd && ads.rewardedAd->canShowAd());
    EXPECT_EQ(runs, 0);
}

// A network that reports one watched reward twice: each way the game shows a rewarded
// advertisement pays it once.
TEST(RewardReportedTwice, EveryRewardedShowPaysOnce) {
    struct Case {
        const char* name;
        std::function<void(AdsController_Single&, int& paid)> show;
        const char* counted; // the saved entry the reward adds to, or "" for the caller's count
        int once;
    };
    const std::vector<Case> cases{
        {"store coins", [](auto& a, int& paid) { a.ShowRewarded([&paid] { ++paid; }); }, "", 1},
        {"rewarded ad", [](auto& a, int&) { a.ShowRewardedAd(); }, "CC", 150},
        {"rewarded interstitial",
         [](auto& a, int& paid) {
             a.ShowRewardedInterstitialAd([&paid](const AdReward&) { ++paid; });
         },
         "", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestWorld w;
        AdSdk& sdk = *w.engine().module<AdSdk>();
        sdk.settings().reachable = true;
        sdk.settings().doubleReward = true;
        ASSERT_EQ(w.loadSceneJson(controllerScene()), "");
        AdsController_Single* ads = AdsController_Single::instance.get();
        ASSERT_NE(ads, nullptr);
        ads->RequestAndLoadRewardedInterstitialAd();
        w.stepSeconds(1);
        int paid = 0;
        c.show(*ads, paid);
        w.stepSeconds(7);
        EXPECT_FALSE(sdk.fullScreenShowing());
        EXPECT_EQ(*c.counted ? w.prefs().getInt(c.counted) : paid, c.once);
    }
}

TEST_F(AdsTest, ShowRewardedAdCountsCcAndSaturates) {
    AdsController_Single& ads = startController();
    ads.ShowRewardedAd();
    world.stepSeconds(6.5f);
    EXPECT_EQ(world.prefs().getInt("CC"), 150);
    EXPECT_EQ(count("Rewarded ad granted a reward: 10"), 1);
    world.stepSeconds(1);
    world.prefs().setInt("CC", INT_MAX - 100);
    ads.ShowRewardedAd();
    world.stepSeconds(6.5f);
    EXPECT_EQ(world.prefs().getInt("CC"), INT_MAX);
}
