/*
 * Exercises the ad SDK on its test network inside a stepped test world: banner geometry, input
 * held back under a full-screen ad, rewards, refused shows and load answers. The usual path is to
 * load, step the world until the callback delivers the ad, show it, step again, and then check
 * objects, counters or messages. The steps matter, because a load is answered after a delay in
 * simulated time, not during the call.
 */
#include "ads/AdsFixture.h"
#include "platform/ui/Button.h"
#include "platform/ui/ScreenRect.h"
#include "platform/ui/Text.h"

using namespace platform;
using namespace test;

namespace {

// A loaded full-screen advertisement of the test network.
std::shared_ptr<FullScreenAd> loadAd(TestWorld& w, AdSdk& sdk, AdFormat f,
                                     const std::string& unit = "unit") {
    // The callback writes to this local by reference, so the answer has to arrive within the
    // second stepped below. A load that brings no ad returns null.
    std::shared_ptr<FullScreenAd> ad;
    sdk.load(f, unit, {}, [&](std::shared_ptr<FullScreenAd> a, std::optional<AdError>) { ad = a; });
    w.stepSeconds(1);
    return ad;
}

} // namespace

// Banners sit at their seven positions, in units of a screen 360 tall (a 1280×720 screen
// draws 2 pixels per unit).
TEST_F(AdsTest, BannersAreDrawnAtTheSevenPositions) {
    struct Case {
        AdPosition position;
        AdSize size;
        Rect expected; // pixels, origin top-left
        Vec2 covers;   // pixels of the top and the bottom edge the game's canvases keep clear of
    };
    // The 640 by 100 pixel banner is 320 by 50 units. Centred, it starts at (1280 - 640) / 2 =
    // 320; at the bottom, at 720 - 100 = 620. The centred rectangle starts at (1280 - 600) / 2 =
    // 340 and (720 - 500) / 2 = 110.
    const std::vector<Case> cases{
        {AdPosition::Top, kBannerSize, {320, 0, 640, 100}, {100, 0}},
        {AdPosition::Bottom, kBannerSize, {320, 620, 640, 100}, {0, 100}},
        {AdPosition::TopLeft, kBannerSize, {0, 0, 640, 100}, {100, 0}},
        {AdPosition::TopRight, kBannerSize, {640, 0, 640, 100}, {100, 0}},
        // The medium rectangle lies over the game's content rather than along an edge.
        {AdPosition::BottomLeft, kMediumRectangleSize, {0, 220, 600, 500}, {0, 0}},
        {AdPosition::BottomRight, kBannerSize, {640, 620, 640, 100}, {0, 100}},
        {AdPosition::Center, kMediumRectangleSize, {340, 110, 600, 500}, {0, 0}},
    };
    for (const Case& c : cases) {
        auto view = sdk.createBannerView("unit", c.size, c.position);
        view->loadAd({});
        EXPECT_EQ(world.find("TestBanner"), nullptr); // nothing drawn while loading
        world.stepSeconds(1);
        ASSERT_TRUE(view->isVisible());
        SceneObject* drawn = world.find("TestBanner");
        ASSERT_NE(drawn, nullptr);
        const Rect r = drawn->getComponent<ScreenRect>()->screenRect();
        EXPECT_NEAR(r.x, c.expected.x, 0.5f) << static_cast<int>(c.position);
        EXPECT_NEAR(r.y, c.expected.y, 0.5f) << static_cast<int>(c.position);
        EXPECT_NEAR(r.width, c.expected.width, 0.5f);
        EXPECT_NEAR(r.height, c.expected.height, 0.5f);
        EXPECT_NE(drawn->getComponentInChildren<Text>()->text.find("TEST AD"), std::string::npos);
        // The insets keep the top edge in y and the bottom edge in w, while covers keeps them in x
        // and y.
        const Vec4 covered = world.engine().coveredInsets();
        EXPECT_NEAR(covered.y, c.covers.x, 0.5f) << static_cast<int>(c.position);
        EXPECT_NEAR(covered.w, c.covers.y, 0.5f) << static_cast<int>(c.position);
        view.reset(); // the last handle gone: off the screen
        world.step(1);
        EXPECT_EQ(world.find("TestBanner"), nullptr);
        world.step(1);
        EXPECT_EQ(world.engine().coveredInsets(), Vec4(0));
    }
}

// A banner along the top pushes the game's layout down under it, so its buttons stay pressable;
// the banner's own layer is not moved. Hidden, the banner gives the edge back.
TEST_F(AdsTest, GameLaysOutClearOfABannerAlongAnEdge) {
    // Anchor and pivot are both the top-left corner, so a position of -36 puts the button's top
    // edge 36 pixels down: layout y grows upwards, screenRect() y downwards.
    ASSERT_EQ(world.loadSceneJson(R"({"objects": [{"name": "HUD", "components": [
        {"type": "Canvas"}, {"type": "ScreenRect"}], "children": [
        {"name": "Back", "position": [40, -36, 0], "components": [{"type": "ScreenRect",
          "anchorMin": [0, 1], "anchorMax": [0, 1], "pivot": [0, 1], "sizeDelta": [190, 78]},
          {"type": "Image"}, {"type": "Button"}]}]}]})"),
              "");
    auto top = [&] { return world.find("HUD/Back")->getComponent<ScreenRect>()->screenRect().y; };
    EXPECT_NEAR(top(), 36, 0.5f);
    auto view = sdk.createBannerView("unit", kBannerSize, AdPosition::TopLeft);
    view->loadAd({});
    world.stepSeconds(1);
    ASSERT_TRUE(view->isVisible());
    const Rect banner = world.find("TestBanner")->getComponent<ScreenRect>()->screenRect();
    EXPECT_NEAR(banner.y, 0, 0.5f);
    EXPECT_GE(top(), banner.y + banner.height);
    view->hide();
    world.step(2);
    EXPECT_NEAR(top(), 36, 0.5f);
}

// While a full-screen advertisement is up, the game underneath gets no touches, keys or tilt,
// and its buttons no clicks; the advertisement gets them all.
TEST_F(AdsTest, FullScreenAdvertisementHoldsTheInput) {
    ASSERT_EQ(world.loadSceneJson(R"({"objects": [{"name": "HUD", "components": [
        {"type": "Canvas"}, {"type": "ScreenRect"}], "children": [
        {"name": "GameButton", "components": [{"type": "ScreenRect", "anchorMin": [0, 0],
          "anchorMax": [1, 1], "sizeDelta": [0, 0]}, {"type": "Image"}, {"type": "Button"}]}]}]})"),
              "");
    int gameClicks = 0;
    world.find("GameButton")->getComponent<Button>()->addListener([&] { ++gameClicks; });
    auto* in = world.engine().module<Input>();
    // Proves that the button works before the advertisement is up; without this, an unchanged
    // count later would show nothing.
    tap("GameButton");
    ASSERT_EQ(gameClicks, 1);

    auto ad = loadAd(world, sdk, AdFormat::Interstitial);
    ASSERT_TRUE(ad);
    int clicks = 0;
    ad->onAdClicked = [&] { ++clicks; };
    ad->show();
    world.step(1);
    in->keyEvent("space", true);
    in->setAcceleration({0.5f, 0, -1});
    // The button fills the screen, so this tap lands on the advertisement lying over it, which
    // counts the click in place of the game.
    tap("GameButton");
    EXPECT_EQ(gameClicks, 1);
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(in->keyHeld("space"));
    EXPECT_TRUE(in->touches().empty());
    EXPECT_EQ(in->acceleration().x, 0);
    tap("adClose");
    EXPECT_FALSE(sdk.fullScreenShowing());
    EXPECT_FALSE(in->keyHeld("space")) << "pressed under the advertisement: its until lifted";
    // The tilt sent under the advertisement is hidden, not lost: the 0.5 appears once it closes.
    // The space key differs, staying hidden because it has not been lifted.
    EXPECT_EQ(in->acceleration().x, 0.5f);
    tap("GameButton");
    EXPECT_EQ(gameClicks, 2);
}

// The countdown runs 5 s: after 2 s it reads 3, and after 5 s the reward is granted once with the
// advertisement still open. The second advertisement is closed at 4.9 s, just short, so the count
// stays at 1 even after 3 more seconds.
TEST_F(AdsTest, RewardIsGrantedOnlyWhenTheCountdownRunsOut) {
    auto ad = loadAd(world, sdk, AdFormat::Rewarded);
    ASSERT_TRUE(ad);
    EXPECT_EQ(ad->rewardItem().amount, 10);
    int rewards = 0, closed = 0;
    ad->onAdFullScreenContentClosed = [&] { ++closed; };
    ad->show([&](const AdReward&) { ++rewards; });
    world.step(1);
    Text* countdown = world.find("AdCountdown")->getComponent<Text>();
    EXPECT_EQ(countdown->text, "Reward in 5 s");
    world.stepSeconds(2);
    EXPECT_EQ(countdown->text, "Reward in 3 s");
    world.stepSeconds(3);
    EXPECT_EQ(rewards, 1);
    EXPECT_EQ(countdown->text, "Reward earned");
    EXPECT_EQ(closed, 0);
    world.stepSeconds(1.1f); // the end card, then it closes by itself
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(rewards, 1);

    auto early = loadAd(world, sdk, AdFormat::Rewarded);
    early->show([&](const AdReward&) { ++rewards; });
    world.stepSeconds(4.9f);
    sdk.closeFullScreen();
    world.stepSeconds(3);
    EXPECT_EQ(rewards, 1);
}

// The messages arrive in the order of the refused shows: second, destroyed, first. The destroyed
// one is also shown while first is up, yet reports its destruction, so that reason takes
// precedence over the overlap.
TEST_F(AdsTest, ShowsTheNetworkRefuses) {
    auto first = loadAd(world, sdk, AdFormat::Interstitial);
    auto second = loadAd(world, sdk, AdFormat::Interstitial);
    auto destroyed = loadAd(world, sdk, AdFormat::AppOpen);
    ASSERT_TRUE(first && second && destroyed);
    std::vector<std::string> errors;
    for (auto* ad : {first.get(), second.get(), destroyed.get()})
        ad->onAdFullScreenContentFailed = [&](const AdError& e) { errors.push_back(e.message); };
    first->show();
    second->show(); // while the first is up
    destroyed->destroy();
    EXPECT_FALSE(destroyed->canShowAd());
    destroyed->show();
    world.step(1);
    // Closed before first is shown again, so that the refusal is for being spent and not for an
    // advertisement still on screen.
    sdk.closeFullScreen();
    first->show(); // spent
    world.step(1);
    EXPECT_EQ(errors, (std::vector<std::string>{"Another full-screen ad is already showing.",
                                                "The ad was destroyed.",
                                                "The ad has already been shown."}));
    EXPECT_TRUE(second->canShowAd()); // refused, not spent
}

// Each case edits the live settings, loads, and expects the answer between 0.4 and 0.6 s later.
// Having no ad and having an error are checked apart, because a load without fill answers with
// neither.
TEST_F(AdsTest, LoadAnswersFollowTheSettings) {
    struct Case {
        const char* name;
        std::function<void(AdNetworkSettings&)> set;
        std::string unit;
        bool filled;
        std::string error;
    };
    const std::vector<Case> cases{
        {"fills", [](auto&) {}, "unit", true, ""},
        {"empty unit id", [](auto&) {}, "", false, "Invalid request: the ad unit id is empty."},
        {"no fill: no ad, no error", [](auto& s) { s.noFill = true; }, "unit", false, ""},
        {"offline", [](auto& s) { s.reachable = false; }, "unit", false,
         "Network error: no network connection."},
        {"none", [](auto& s) { s.network = AdNetworkSettings::Network::None; }, "unit", false,
         "No ad network: advertising is off (--ads none)."},
    };
    for (const Case& c : cases) {
        // A copy taken before the edit and put back at the end of the pass, so one case's fault
        // does not reach the next.
        AdNetworkSettings saved = sdk.settings();
        c.set(sdk.settings());
        bool answered = false;
        std::shared_ptr<FullScreenAd> ad;
        std::optional<AdError> error;
        sdk.load(AdFormat::Interstitial, c.unit, {}, [&](auto a, auto e) {
            answered = true;
            ad = a;
            error = e;
        });
        world.stepSeconds(0.4f);
        EXPECT_FALSE(answered) << c.name; // the answer takes its delay
        world.stepSeconds(0.2f);
        EXPECT_TRUE(answered) << c.name;
        EXPECT_EQ(ad != nullptr, c.filled) << c.name;
        EXPECT_EQ(error ? error->message : "", c.error) << c.name;
        sdk.settings() = saved;
    }
}
