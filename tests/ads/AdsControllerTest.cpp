/*
 * Tests the game's ad controller, and the start-up fill that triggers its app-open show, against
 * the SDK's test network. Most checks compare the log: mark() notes a position, the controller is
 * called, and linesSince() or count() gives what was written. Loads answer as the world is
 * stepped, so a check made straight after a call sees the request, and one made after stepping
 * sees the result. Tests reach into the controller's public ad fields to empty slots or to see
 * what they hold.
 */
#include "ads/AdsFixture.h"
#include "ads/ImageFillControllernew.h"
#include "platform/prefs/Prefs.h"

#include <chrono>
#include <fstream>
#include <thread>

using namespace platform;
using namespace test;
using Lines = std::vector<std::string>;

namespace {

// Polls in real time, up to 400 times 5 ms or about 2 s, without stepping the world. Running out
// of time is not reported here, so the caller's own checks have to notice it.
void waitForCollection(Analytics& a) {
    for (int i = 0; i < 400 && !a.collectionEnabled(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
}

// A file that cannot be opened gives an empty list, the same as an empty file.
Lines fileLines(const std::string& path) {
    Lines out;
    std::ifstream in(path);
    for (std::string l; std::getline(in, l);)
        out.push_back(l);
    return out;
}

} // namespace

TEST_F(AdsTest, StartUpLoadsAppOpenRewardedInterstitialInThatOrderAndNoBanner) {
    const size_t from = mark();
    AdsController_Single& ads = startController(false);
    Lines lines = linesSince(from);
    // Scene and analytics lines are dropped so that the comparison covers just the order of the ad
    // requests.
    std::erase_if(lines, [](const std::string& l) {
        return l.starts_with("I scene") || l == "I Analytics initialized.";
    });
    EXPECT_EQ(lines, (Lines{"I Requesting App Open ad.", "E Request_rewardedAd",
                            "I Requesting Rewarded ad.", "E Request_Interstitials1",
                            "I Requesting Interstitial ad."}));
    world.stepSeconds(1);
    EXPECT_TRUE(world.logged("Initialization complete."));
    EXPECT_TRUE(ads.appOpenAd && ads.rewardedAd && ads.interstitialAd);
    EXPECT_FALSE(ads.Right_bannerView || ads.Left_bannerView || ads.bannerViewRect);
    EXPECT_EQ(count("App Open ad loaded. Please background the app and return."), 1);
    EXPECT_EQ(count("Rewarded ad loaded."), 1);
    EXPECT_EQ(count("Interstitial ad 1 loaded."), 1);
}

// Two launches on one progress file: the first-install event goes out once.
TEST(AdsLaunches, FirstInstallEventOnceAcrossLaunches) {
    TempDir dir;
    const std::string events = dir.file("analytics.jsonl");
    for (int launch = 0; launch < 2; ++launch) {
        // A fresh world on each pass stands for a new launch; the progress file in dir is what
        // carries FirstTimeUser from the first to the second.
        TestWorld world;
        world.engine().setPrefs(Prefs::open(dir.file("progress.db")));
        world.prefs().setInt("ADSFirstCall", 7);
        Analytics& analytics = *world.engine().module<Analytics>();
        ASSERT_EQ(world.loadSceneJson(controllerScene()), "");
        waitForCollection(analytics);
        world.step(1);
        EXPECT_TRUE(world.logged("Analytics initialized.")) << "launch " << launch;
        EXPECT_EQ(world.prefs().getInt("FirstTimeUser"), 1);
        EXPECT_FALSE(world.prefs().hasKey("ADSFirstCall"));
        // The world writes to its own file; gather both launches' lines in one.
        std::ofstream(events, std::ios::app) << [&] {
            std::string all;
            for (auto& l : fileLines(analytics.outputPath()))
                all += l + "\n";
            return all;
        }();
    }
    const Lines written = fileLines(events);
    // One line over both launches, and asserted so that written[0] below exists.
    ASSERT_EQ(written.size(), 1u);
    const auto j = nlohmann::json::parse(written[0]);
    EXPECT_EQ(j["name"], "App_First_Install");
    EXPECT_TRUE(j["time"].is_string());
}

TEST_F(AdsTest, NewerControllerReplacesTheOlderComponentButNotItsObject) {
    AdsController_Single& first = startController(false);
    // Taken before the step, because the older component is gone after it and the reference first
    // may no longer be used.
    SceneObject* firstObject = first.object();
    SceneObject* o = world.engine().createObject("Second");
    auto* second = o->addComponent<AdsController_Single>();
    world.step(1);
    EXPECT_EQ(AdsController_Single::instance.get(), second);
    EXPECT_EQ(firstObject->getComponent<AdsController_Single>(), nullptr);
    EXPECT_NE(world.find("AdsController"), nullptr);
    EXPECT_TRUE(o->survives());
}

// The exact lines, in order, of the not-ready and gate paths.
TEST_F(AdsTest, NotReadyAndGatePathsWriteTheirLinesInOrder) {
    struct Case {
        const char* name;
        bool reachable;
        std::function<void(AdsController_Single&)> call;
        Lines expected;
    };
    // The gates differ when offline: ShowRewarded() still asks for a load, while ShowRewardedAd(),
    // ShowInterstitialAd() and Right_ShowBannerAd() write nothing. An empty expected list means
    // that the call must stay silent.
    const std::vector<Case> cases{
        {"interstitial offline", false, [](auto& a) { a.ShowInterstitialAd(); }, {}},
        {"interstitial none loaded",
         true,
         [](auto& a) { a.ShowInterstitialAd(); },
         {"E loadinter", "E Request_Interstitials1", "I Requesting Interstitial ad."}},
        {"rewarded offline",
         false,
         [](auto& a) { a.ShowRewarded([] {}); },
         {"E Rewarded ad is not ready yet.", "E Request_rewardedAd", "I Requesting Rewarded ad."}},
        {"rewarded ad offline", false, [](auto& a) { a.ShowRewardedAd(); }, {}},
        {"right banner empty slot",
         true,
         [](auto& a) { a.Right_ShowBannerAd(); },
         {"E loadbanner", "E Request_Banner", "I Requesting Banner ad."}},
        {"left banner empty slot",
         true,
         [](auto& a) { a.Left_ShowBannerAd(); },
         {"E loadbanner", "E Left_Request_Banner1", "I Requesting Banner ad."}},
        {"right banner offline", false, [](auto& a) { a.Right_ShowBannerAd(); }, {}},
        {"rewarded interstitial none",
         true,
         [](auto& a) { a.ShowRewardedInterstitialAd(); },
         {"I Rewarded interstitial ad is not ready yet."}},
        {"rewarded interstitial callback none",
         true,
         [](auto& a) { a.ShowRewardedInterstitialAd([](const AdReward&) {}); },
         {"I Rewarded interstitial ad is not ready yet."}},
        {"app-open none", true, [](auto& a) { a.ShowAppOpenAd(); }, {}},
    };
    sdk.settings().reachable = false; // start-up loads fail: nothing is held
    AdsController_Single& ads = startController();
    ads.rewardedAd.reset();
    for (const Case& c : cases) {
        sdk.settings().reachable = c.reachable;
        const size_t from = mark();
        c.call(ads);
        // Compared before the world is stepped, so the list holds what the call itself wrote and
        // not the later answers to its loads.
        EXPECT_EQ(linesSince(from), c.expected) << c.name;
        // Lets any load finish first, then empties the slots; an answer arriving after the resets
        // would fill a slot for the next case.
        world.stepSeconds(1);
        ads.Right_DestroyBannerAd();
        ads.Left_DestroyBannerAd();
        ads.interstitialAd.reset();
        ads.rewardedAd.reset();
    }
}

TEST_F(AdsTest, InterstitialShowsOverTheGameAndReloadsWhenClosed) {
    AdsController_Single& ads = startController();
    ads.ShowInterstitialAd();
    world.step(2);
    EXPECT_TRUE(sdk.fullScreenShowing());
    // An advertisement is spent once shown, even while it is still on screen.
    EXPECT_FALSE(ads.interstitialAd->canShowAd());
    EXPECT_EQ(count("Interstitial ad 1 opening."), 1);
    EXPECT_EQ(count("Interstitial ad 1 recorded an impression."), 1);
    EXPECT_EQ(count("Interstitial ad 1 received a paid event. (currency: USD, value: 1500"), 1);
    tap("AdOverlay");
    EXPECT_EQ(count("Interstitial ad 1 recorded a click."), 1);
    const size_t from = mark();
    tap("adClose");
    EXPECT_FALSE(sdk.fullScreenShowing());
    EXPECT_EQ(linesSince(from), (Lines{"I Interstitial ad 1 closed.", "E Request_Interstitials1",
                                       "I Requesting Interstitial ad."}));
    world.stepSeconds(1);
    // Checking canShowAd() as well as the pointer tells the replacement from the spent
    // advertisement, which would also be non-null.
    EXPECT_TRUE(ads.interstitialAd && ads.interstitialAd->canShowAd());
}

TEST_F(AdsTest, ShowFailureIsOnlyLogged) {
    AdsController_Single& ads = startController();
    sdk.settings().showFailure = true;
    const size_t from = mark();
    ads.ShowInterstitialAd();
    world.step(2);
    // The failure has to be the sole line: unlike a close, a failed show requests no new load.
    EXPECT_EQ(linesSince(from), (Lines{"I Interstitial ad 1 failed to show with error: The test "
                                       "network fails every show (--ads-fault show-failure)."}));
    EXPECT_FALSE(sdk.fullScreenShowing());
}

TEST_F(AdsTest, LoadsAreNotDeduplicatedAndTheLaterOneWins) {
    AdsController_Single& ads = startController(false);
    world.step(1);
    ads.Request_Interstitials(); // the start-up load is still under way: the field is empty
    EXPECT_EQ(count("Requesting Interstitial ad."), 2);
    world.stepSeconds(0.25f);
    ads.ShowRewarded([] {}); // nothing held yet: a second rewarded load
    EXPECT_EQ(count("Requesting Rewarded ad."), 2);
    std::shared_ptr<FullScreenAd> firstInterstitial;
    // Steps one frame at a time to catch the first advertisement before the second replaces it.
    // The limit of 120 frames turns a missing answer into a failed check instead of an endless
    // loop.
    for (int i = 0; i < 120 && count("Interstitial ad 1 loaded.") < 2; ++i) {
        world.step(1);
        if (count("Interstitial ad 1 loaded.") == 1 && !firstInterstitial)
            firstInterstitial = ads.interstitialAd;
    }
    EXPECT_EQ(count("Interstitial ad 1 loaded."), 2);
    // firstInterstitial still owns the earlier advertisement, so its address cannot be reused and
    // the comparison is a true test of replacement.
    EXPECT_NE(ads.interstitialAd, firstInterstitial);
    world.stepSeconds(1);
    EXPECT_EQ(count("Rewarded ad loaded."), 2);
}

TEST_F(AdsTest, AppOpenExpiresAtExactlyFourHours) {
    using namespace std::chrono;
    using Clock = AdsController_Single::Clock;
    Clock::time_point t0 = sys_days{2026y / 12 / 23} + hours(10);
    Clock::time_point at = t0;
    AdsController_Single& ads = startController(false);
    // The clock is replaced before the load is answered, because the expiry is worked out from it
    // at that point. The lambda reads at by reference, so each later assignment moves the
    // controller's clock without stepping the world.
    ads.now = [&at] { return at; };
    world.stepSeconds(1);
    ASSERT_TRUE(ads.appOpenAd);
    EXPECT_EQ(ads.appOpenExpireTime, t0 + hours(4));
    // The limit itself counts as expired: one millisecond before four hours the advertisement is
    // available, at exactly four hours it is not.
    at = t0 + hours(4) - milliseconds(1);
    EXPECT_TRUE(ads.IsAppOpenAdAvailable());
    at = t0 + hours(4);
    EXPECT_FALSE(ads.IsAppOpenAdAvailable());
    ads.ShowAppOpenAd();
    world.step(2);
    EXPECT_FALSE(sdk.fullScreenShowing());
    // Turning the clock back shows that the expired advertisement was refused but kept, since the
    // same one can now be shown.
    at = t0 + hours(1);
    ads.ShowAppOpenAd();
    world.step(2);
    EXPECT_TRUE(sdk.fullScreenShowing());
    EXPECT_EQ(count("App open ad opened."), 1);
    EXPECT_FALSE(ads.IsAppOpenAdAvailable()); // shown once: spent
    sdk.closeFullScreen();
    world.stepSeconds(1);
    EXPECT_EQ(count("App open ad closed."), 1);
    EXPECT_EQ(count("Requesting App Open ad."), 1); // closing requests no new one
}

// Three requests are counted: the direct one, one from the callback show that the SDK refuses, and
// one from the callback show that succeeds. The plain show in between adds none.
TEST_F(AdsTest, RewardedInterstitialLoadsOnlyAfterTheCallbackShow) {
    AdsController_Single& ads = startController();
    EXPECT_EQ(count("Requesting Rewarded Interstitial ad."), 0);
    ads.RequestAndLoadRewardedInterstitialAd();
    world.stepSeconds(1);
    ads.ShowRewardedInterstitialAd();
    EXPECT_EQ(count("Requesting Rewarded Interstitial ad."), 1);
    world.stepSeconds(6.5f);
    // The text has to match the controller's line letter for letter. The callback variant logs a
    // different word, checked further down, so the two counts stay apart.
    EXPECT_EQ(count("Rewarded interstitial granded a reward: 10"), 1);
    EXPECT_FALSE(sdk.fullScreenShowing());
    // The same spent advertisement again: the SDK refuses it, and the callback variant loads.
    double earned = 0;
    ads.ShowRewardedInterstitialAd([&](const AdReward& r) { earned += r.amount; });
    EXPECT_EQ(count("Requesting Rewarded Interstitial ad."), 2);
    world.step(2);
    EXPECT_EQ(count("Rewarded interstitial ad failed to show with error: The ad has already been "
                    "shown."),
              1);
    world.stepSeconds(1);
    ads.ShowRewardedInterstitialAd([&](const AdReward& r) { earned += r.amount; });
    world.stepSeconds(6.5f);
    // The refused show added nothing, so the total is the single reward of 10.
    EXPECT_EQ(earned, 10);
    EXPECT_EQ(count("Rewarded interstitial granted a reward: 10"), 1);
    EXPECT_EQ(count("Requesting Rewarded Interstitial ad."), 3);
}

TEST_F(AdsTest, BannersFollowTheirSlots) {
    AdsController_Single& ads = startController();
    ads.Show_Rect_BannerAd(); // before any request: nothing
    ads.Hide_Rect_BannerAd();
    ads.Right_HideBanner();
    EXPECT_FALSE(ads.bannerViewRect);

    ads.RequestRect_BannerAd();
    world.stepSeconds(1);
    ASSERT_TRUE(ads.bannerViewRect && ads.bannerViewRect->isLoaded());
    EXPECT_FALSE(ads.bannerViewRect->isVisible()); // hidden as soon as it loaded
    EXPECT_EQ(ads.bannerViewRect->position(), AdPosition::BottomLeft);
    ads.Show_Rect_BannerAd();
    EXPECT_TRUE(ads.bannerViewRect->isVisible());

    ads.Right_ShowBannerAd();
    world.stepSeconds(1);
    ASSERT_TRUE(ads.Right_bannerView && ads.Right_bannerView->isVisible());
    EXPECT_EQ(ads.Right_bannerView->position(), AdPosition::TopRight);
    EXPECT_EQ(ads.Right_bannerView->size(), kBannerSize);
    // Two in all: one for the rectangle banner and one for the right banner.
    EXPECT_EQ(count("Banner ad loaded."), 2);
    EXPECT_EQ(count("Banner ad recorded an impression."), 2);
    ads.Right_HideBanner();
    EXPECT_FALSE(ads.Right_bannerView->isVisible());
    size_t from = mark();
    ads.Right_ShowBannerAd();
    // With the slot full, showing makes the held banner visible again and writes one line, with no
    // new request.
    EXPECT_EQ(linesSince(from), Lines{"E bannerView_1"});
    EXPECT_TRUE(ads.Right_bannerView->isVisible());

    // A click opens the advertiser's page; closing it requests nothing (the slot is full).
    tap("TestBanner");
    EXPECT_EQ(count("Banner ad recorded a click."), 1);
    EXPECT_EQ(count("Banner ad opening."), 1);
    from = mark();
    tap("adClose");
    EXPECT_EQ(linesSince(from), Lines{"I Banner ad closed."});

    // Destroying empties the slot, unlike hiding, so the next show goes back to requesting a
    // banner.
    ads.Right_DestroyBannerAd();
    EXPECT_FALSE(ads.Right_bannerView);
    from = mark();
    ads.Right_ShowBannerAd();
    EXPECT_EQ(linesSince(from),
              (Lines{"E loadbanner", "E Request_Banner", "I Requesting Banner ad."}));
}

TEST_F(AdsTest, BannerLoadFailureStaysInTheSlotAndTheGateNeverRetries) {
    AdsController_Single& ads = startController();
    sdk.settings().noFill = true;
    ads.Left_ShowBannerAd();
    world.stepSeconds(1);
    EXPECT_EQ(count("Banner ad failed to load with error: No fill."), 1);
    // The view stays in the slot although nothing was loaded, and that is what blocks the gated
    // request below.
    ASSERT_TRUE(ads.Left_bannerView);
    sdk.settings().noFill = false;
    ads.Left_Request_Banners();
    world.stepSeconds(1);
    // Still the one request from Left_ShowBannerAd(): fill is available again, but the gate looks
    // at the slot and not at whether its banner loaded.
    EXPECT_EQ(count("Requesting Banner ad."), 1);
    ads.Left_RequestBannerAd(); // only a direct request replaces it
    world.stepSeconds(1);
    EXPECT_TRUE(ads.Left_bannerView->isVisible());
}

TEST_F(AdsTest, AdInspectorReportsItsOutcome) {
    AdsController_Single& ads = startController();
    ads.OpenAdInspector();
    world.stepSeconds(0.5f);
    EXPECT_TRUE(world.logged("Ad inspector opened successfully."));
    // Changed on the running SDK, so the same controller gets a different outcome from its next
    // call.
    sdk.settings().network = AdNetworkSettings::Network::None;
    ads.OpenAdInspector();
    world.stepSeconds(0.5f);
    EXPECT_TRUE(world.logged("Ad inspector failed to open with error: Code: 0, Message: No ad "
                             "network: the ad inspector needs one (--ads none)."));
}

TEST_F(AdsTest, NoneNetworkFailsEveryLoadClearlyAndTheGameGoesOn) {
    sdk.settings().network = AdNetworkSettings::Network::None;
    AdsController_Single& ads = startController();
    const std::string why = "No ad network: advertising is off (--ads none).";
    // No step comes between the start and these counts, so startController() without false has to
    // return after the loads have been answered.
    EXPECT_EQ(count("App open ad failed to load with error: " + why), 1);
    EXPECT_EQ(count("Rewarded ad failed to load with error: " + why), 1);
    EXPECT_EQ(count("Interstitial ad 1 failed to load with error: " + why), 1);
    ads.ShowInterstitialAd();
    ads.ShowAppOpenAd();
    world.stepSeconds(1);
    EXPECT_FALSE(sdk.fullScreenShowing());
}

// ---------------------------------------------------------------- the start-up fill

namespace {
// Builds a scene whose fill drives the Image on its own object. With the controller, the fill is
// passed as extra text to controllerScene(), and its leading comma separates it from the objects
// before it; without, it is the scene's one object.
std::string fillScene(float fillingTime, bool withController) {
    const std::string fill = R"({"name": "StartupFill", "components": [
        {"type": "Canvas"}, {"type": "ScreenRect"},
        {"type": "Image", "imageType": "Filled"},
        {"type": "ImageFillControllernew", "fillImage": "StartupFill#Image",
         "fillingTime": )" + std::to_string(fillingTime) +
                             "}]}";
    return withController ? controllerScene("," + fill) : R"({"objects": [)" + fill + "]}";
}
} // namespace

// With a filling time of 2 s the image is half full after 1 s. The further 1.1 s passes the end by
// a small margin, and the object is then switched off but not destroyed.
TEST_F(AdsTest, FillRunsForItsTimeThenShowsTheAppOpenAdvertisement) {
    ASSERT_EQ(world.loadSceneJson(fillScene(2, true)), "");
    SceneObject* o = world.find("StartupFill");
    auto* fill = o->getComponent<ImageFillControllernew>();
    auto* image = o->getComponent<Image>();
    world.engine().setTimeScale(0); // a paused level left behind does not stop the fill
    world.stepSeconds(1);
    EXPECT_NEAR(image->fillAmount, 0.5f, 0.05f);
    EXPECT_TRUE(fill->filling());
    EXPECT_FALSE(world.logged("SHOW OPEN"));
    world.stepSeconds(1.1f);
    EXPECT_FALSE(o->activeSelf());
    EXPECT_EQ(image->fillAmount, 1);
    EXPECT_TRUE(o->survives());
    EXPECT_EQ(count("SHOW OPEN"), 1);
    world.step(2);
    EXPECT_TRUE(sdk.fullScreenShowing());
    EXPECT_EQ(count("App open ad opened."), 1);
}

TEST_F(AdsTest, FillEdgeCases) {
    // Zero filling time: complete on the first frame, at the target.
    ASSERT_EQ(world.loadSceneJson(fillScene(0, false)), "");
    // No step is taken after the load, so the fill has to be complete by the time loadSceneJson()
    // returns.
    SceneObject* o = world.find("StartupFill");
    EXPECT_FALSE(o->activeSelf());
    EXPECT_EQ(o->getComponent<Image>()->fillAmount, 1);
    // No controller: the line is still written and nothing is shown.
    EXPECT_EQ(count("SHOW OPEN"), 1);
    EXPECT_FALSE(sdk.fullScreenShowing());
    // Enabled again, it starts over from 0.
    o->getComponent<ImageFillControllernew>()->fillingTime = 1;
    // Switching the object on restarts the fill with the new time of 1 s, and finishing again
    // writes a second line.
    o->setActive(true);
    EXPECT_EQ(o->getComponent<Image>()->fillAmount, 0);
    world.stepSeconds(1.1f);
    EXPECT_EQ(count("SHOW OPEN"), 2);
}

// The fill ends at 1 s but the load answers at about 3 s, so the one show attempt finds nothing.
// By 4 s the advertisement is available, yet it is not shown, because nothing asks again.
TEST_F(AdsTest, AppOpenNotLoadedByFillTimeShowsNothingAndNeverRetries) {
    sdk.settings().loadDelay = 3;
    ASSERT_EQ(world.loadSceneJson(fillScene(1, true)), "");
    world.stepSeconds(4);
    EXPECT_EQ(count("SHOW OPEN"), 1);
    EXPECT_TRUE(AdsController_Single::instance->IsAppOpenAdAvailable());
    EXPECT_FALSE(sdk.fullScreenShowing());
}

// The back key (Escape) closes a full-screen advertisement as its close button would, and only
// while that button shows; keys and fingers held through the close stay the advertisement's
// until they are lifted (Return held under the app-open advertisement used to press PLAY).
TEST_F(AdsTest, BackKeyClosesAndInputHeldThroughTheCloseStaysWithTheAdvertisement) {
    auto& in = *world.engine().module<platform::Input>();
    AdsController_Single& ads = startController();
    ads.ShowInterstitialAd();
    world.step(2);
    ASSERT_TRUE(sdk.fullScreenShowing());

    platform::SceneObject* close = world.engine().find("adClose");
    ASSERT_NE(close, nullptr);
    close->setActive(false); // a close button not shown yet: the back key does nothing
    in.keyEvent("escape", true);
    world.step(1);
    // Lifted so that the later Escape counts as a new press and not as this one still held.
    in.keyEvent("escape", false);
    world.step(1);
    EXPECT_TRUE(sdk.fullScreenShowing());
    close->setActive(true);

    // The key and the finger go down while the advertisement is up, so they belong to it and stay
    // hidden from the game after the close.
    in.keyEvent("return", true);
    in.touchEvent(7, {300, 300}, platform::TouchPhase::Began);
    world.step(1);
    in.keyEvent("escape", true);
    world.step(1);
    EXPECT_FALSE(sdk.fullScreenShowing());
    EXPECT_EQ(count("Interstitial ad 1 closed."), 1);
    // Checked over several frames, since held input could also reach the game later than the first
    // frame after the close.
    for (int frame = 0; frame < 3; ++frame) {
        EXPECT_FALSE(in.keyHeld("return"));
        EXPECT_FALSE(in.keyHeld("escape"));
        EXPECT_FALSE(in.pointerHeld());
        EXPECT_EQ(in.touchCount(), 0);
        EXPECT_TRUE(in.uiEvents().empty());
        world.step(1);
    }
    in.keyEvent("return", false);
    in.keyEvent("escape", false);
    // The same touch number as the press, so this lifts that finger and frees it for the game's
    // next touch.
    in.touchEvent(7, {300, 300}, platform::TouchPhase::Ended);
    world.step(1);
    EXPECT_FALSE(in.keyReleased("return")); // the release is the advertisement's too
    EXPECT_FALSE(in.pointerReleasedThisFrame());
    world.step(1);
    // A new press is the game's again.
    in.keyEvent("return", true);
    in.touchEvent(7, {300, 300}, platform::TouchPhase::Began);
    world.step(1);
    EXPECT_TRUE(in.keyPressed("return"));
    EXPECT_TRUE(in.pointerPressedThisFrame());
    EXPECT_EQ(in.touchCount(), 1);
}
