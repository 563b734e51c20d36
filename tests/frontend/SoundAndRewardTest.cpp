/*
 * Covers the sound switch and the store's paid advertisement, from stored preference to what is
 * heard, shown or paid. The sound tests store a choice, open a screen and compare the engine's
 * volume with the switch's picture. The reward tests depend on the advertisement controller, which
 * comes with the Startup scene and lives on into the store, so opening the store alone means there
 * is none. Tests that need other conditions from launch build their own TestWorld and set it up
 * before any scene loads.
 */
#include "frontend/FrontendFixture.h"

#include "ads/AdsController_Single.h"
#include "common/PrefKeys.h"
#include "frontend/SoundOnOff.h"
#include "frontend/StoreReward.h"
#include "platform/adsdk/AdSdk.h"
#include "platform/audio/AudioModule.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

#include <climits>

namespace {

class SoundTest : public FrontendTest {
protected:
    float volume() { return platform::AudioModule::of(engine())->volume(); }
    std::string picture() { return component<platform::Image>("SoundBtn")->sprite.name(); }
};

TEST_F(SoundTest, FirstSwitchStoresOnAndShowsIt) {
    open("Settings");
    // Nothing was stored before, so opening the screen itself writes the choice and the flag that
    // says this was done.
    EXPECT_EQ(prefs().getString(PrefKeys::Sound), "On");
    EXPECT_EQ(prefs().getInt(PrefKeys::OneTimeSoundCheck), 1);
    EXPECT_EQ(volume(), 1);
    EXPECT_EQ(picture(), "SpeakerOn");
}

TEST_F(SoundTest, StoredChoicesOnLaterLaunches) {
    struct Case {
        const char* stored;
        float volume;
        const char* picture;
        const char* afterToggle;
    } cases[] = {{"Off", 0, "SpeakerOff", "On"},
                 {"On", 1, "SpeakerOn", "Off"},
                 {"garbled", 0, "SpeakerOff", "On"}};
    for (const Case& c : cases) {
        // Marks the first-time check as done, so the screen keeps the stored choice instead of
        // writing "On" over it.
        prefs().setInt(PrefKeys::OneTimeSoundCheck, 1);
        prefs().setString(PrefKeys::Sound, c.stored);
        open("Settings");
        EXPECT_EQ(volume(), c.volume) << c.stored;
        EXPECT_EQ(picture(), c.picture) << c.stored;
        press("SoundBtn");
        // Read while the finger is still down: the switch acts on the press, not the lift.
        EXPECT_EQ(prefs().getString(PrefKeys::Sound), c.afterToggle) << c.stored;
        EXPECT_TRUE(world.logged("SoundClicked"));
        // Ends the touch, so the next case's press is a new one.
        release("SoundBtn");
    }
}

TEST_F(SoundTest, OnlyANewTouchInsideTheSwitchToggles) {
    open("Settings");
    const platform::Vec2 on = centreOf("SoundBtn");
    // Starts 300 pixels to the left, outside the switch, then slides onto it and lifts there; none
    // of that may toggle.
    touch({on.x - 300, on.y}, platform::TouchPhase::Began);
    touch(on, platform::TouchPhase::Moved);
    world.step(3);
    touch(on, platform::TouchPhase::Ended);
    EXPECT_EQ(prefs().getString(PrefKeys::Sound), "On");
    press("SoundBtn");
    world.step(5); // held: one toggle only
    EXPECT_EQ(prefs().getString(PrefKeys::Sound), "Off");
    EXPECT_EQ(volume(), 0);
}

TEST(SoundAtLaunch, AMutedPlayerHearsNothingFromTheFirstFrame) {
    test::TestWorld world;
    world.prefs().setInt(PrefKeys::OneTimeSoundCheck, 1);
    world.prefs().setString(PrefKeys::Sound, "Off");
    // The start-up screen carries no sound switch.
    ASSERT_TRUE(world.loadScene("Startup"));
    // No frame has been stepped yet, so loading the scene must already have applied the stored
    // choice.
    EXPECT_EQ(platform::AudioModule::of(world.engine())->volume(), 0);
}

class StoreRewardTest : public FrontendTest {};

TEST_F(StoreRewardTest, WithoutAControllerNothingHappens) {
    open("Store");
    // An assertion, because with a controller present the tap would test something else.
    ASSERT_FALSE(AdsController_Single::instance);
    tap("RewardBtn");
    EXPECT_EQ(prefs().getInt(PrefKeys::TotalMoney), 0);
    EXPECT_EQ(scene(), "Store");
}

TEST_F(StoreRewardTest, EachEarnedRewardPaysFiveThousandUpToTheLimit) {
    open("Store");
    // The action is called directly, as if the reward had been earned, so no advertisement has to
    // run.
    const auto pay = StoreReward::rewardAction(engine());
    pay();
    pay();
    EXPECT_EQ(prefs().getInt(PrefKeys::TotalMoney), 10000);
    // Adding 5000 here would overflow an int; the balance stops at INT_MAX instead.
    prefs().setInt(PrefKeys::TotalMoney, INT_MAX - 100);
    pay();
    EXPECT_EQ(prefs().getInt(PrefKeys::TotalMoney), INT_MAX);
}

TEST_F(StoreRewardTest, TheButtonAsksTheLiveController) {
    // The controller is created here and must outlast the switch to the store.
    ASSERT_TRUE(world.loadScene("Startup"));
    world.step();
    ASSERT_TRUE(AdsController_Single::instance);
    open("Store");
    tap("RewardBtn"); // no advertisement is ready: nothing is paid
    EXPECT_EQ(prefs().getInt(PrefKeys::TotalMoney), 0);
}

// The store shows the balance and says what became of the advertisement: paid, closed before
// the end, or none ready.
TEST_F(StoreRewardTest, TheStoreShowsTheBalanceAndWhatBecameOfTheAdvertisement) {
    struct Case {
        const char* name;
        bool network;
        float closeAfter; // s; 0: watched to the end
        int money;
        const char* line;
    };
    // Only the first case is paid: 250 + 5000 = 5250. The others keep their 250 and differ in the
    // line shown.
    for (const Case& c : {Case{"watched", true, 0, 5250, StoreReward::kPaid},
                          Case{"closed early", true, 2, 250, StoreReward::kClosedEarly},
                          Case{"none ready", false, 0, 250, StoreReward::kNoneReady}}) {
        SCOPED_TRACE(c.name);
        // A fresh world for each case, so no balance or loaded advertisement carries over.
        test::TestWorld w;
        auto& sdk = *w.engine().module<platform::AdSdk>();
        // Set before Startup loads, since the controller there begins loading advertisements under
        // these settings.
        sdk.settings().reachable = c.network;
        sdk.settings().countdown = 5;
        w.prefs().setInt(PrefKeys::TotalMoney, 250);
        ASSERT_TRUE(w.loadScene("Startup"));
        w.stepSeconds(1); // the controller loads its advertisements
        ASSERT_TRUE(w.loadScene("Store"));
        w.step(2);
        // Both texts are looked up once and read again after the advertisement, so the open screen
        // must update itself.
        const auto* balance = w.find("StoreCanvas/Wallet/Balance")->getComponent<platform::Text>();
        const auto* notice = w.find("StoreCanvas/Notice")->getComponent<platform::Text>();
        EXPECT_EQ(balance->text, "250");
        EXPECT_FALSE(notice->enabled());
        w.engine().callMethod(*w.find("StoreScreen")->getComponent<StoreReward>(), "Reward");
        w.step(2);
        EXPECT_EQ(sdk.fullScreenShowing(), c.network);
        if (c.closeAfter > 0) {
            w.stepSeconds(c.closeAfter);
            // Closed after 2 of the 5 seconds of countdown, too soon to earn the reward.
            sdk.closeFullScreen();
        }
        // Watching to the end takes 7.5 s, past the countdown of 5, and the advertisement goes
        // away without being closed here. The other cases need only a moment for the notice to
        // appear.
        w.stepSeconds(c.network && c.closeAfter == 0 ? 7.5f : 0.5f);
        EXPECT_FALSE(sdk.fullScreenShowing());
        EXPECT_EQ(w.prefs().getInt(PrefKeys::TotalMoney), c.money);
        EXPECT_EQ(balance->text, std::to_string(c.money));
        EXPECT_TRUE(notice->enabled());
        EXPECT_EQ(notice->text, c.line);
    }
}

} // namespace
