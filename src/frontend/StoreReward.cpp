/*
 * Offers a rewarded advertisement and follows it from the request to its outcome. Reward() notes
 * the balance and hands over the paying action; update() then waits for the full-screen display to
 * come and go, and compares balances to choose the notice. The coins are added by the action
 * alone, never by update().
 */
#include "frontend/StoreReward.h"

#include "ads/AdsController_Single.h"
#include "common/PrefKeys.h"
#include "common/Saturating.h"
#include "platform/adsdk/AdSdk.h"
#include "platform/core/Engine.h"
#include "platform/core/KeyValueStore.h"
#include "platform/scene/SceneManager.h"

std::function<void()> StoreReward::rewardAction(platform::Engine& engine) {
    // Captures the engine by pointer and not this component, so the action can run after the store
    // screen is gone.
    return [e = &engine] {
        platform::KeyValueStore& p = e->prefs();
        p.setInt(PrefKeys::TotalMoney, saturatingAdd(p.getInt(PrefKeys::TotalMoney), kRewardCoins));
    };
}

void StoreReward::Reward() {
    AdsController_Single* ads = AdsController_Single::instance.get();
    if (!ads) return;
    if (watching_) return; // one advertisement at a time
    // Read before the request, so coins paid at any point after it show up as a gain.
    balanceBefore_ = engine().prefs().getInt(PrefKeys::TotalMoney);
    if (ads->ShowRewarded(rewardAction(engine()))) {
        watching_ = true;
        sawItShow_ = false;
        askedAt_ = engine().time().unscaledTime;
    } else {
        notice_.show(engine(), Notice.get(), kNoneReady);
    }
}

void StoreReward::update() {
    platform::KeyValueStore& prefs = engine().prefs();
    if (platform::Text* b = Balance.get())
        b->text = std::to_string(prefs.getInt(PrefKeys::TotalMoney));
    notice_.update(engine());
    if (!watching_) return;
    platform::AdSdk* sdk = engine().module<platform::AdSdk>();
    const bool showing = sdk && sdk->fullScreenShowing();
    // Remembers that it was on screen at least once, which tells "not up yet" from "already
    // closed".
    sawItShow_ |= showing;
    // One that never came up (it failed to show) holds the button no longer than this.
    constexpr double kNeverShown = 2; // s
    // Asked at 10.0, the wait is given up just after 12.0. Unscaled time keeps counting if the
    // game is paused.
    if (!sawItShow_ && engine().time().unscaledTime - askedAt_ > kNeverShown) watching_ = false;
    // Also leaves after the wait is given up, with no notice, as sawItShow_ is still false.
    if (showing || !sawItShow_) return;
    watching_ = false;
    const bool paid = prefs.getInt(PrefKeys::TotalMoney) > balanceBefore_;
    notice_.show(engine(), Notice.get(), paid ? kPaid : kClosedEarly);
}

void StoreReward::BackToMain() {
    engine().scenes().loadScene(1);
}

void StoreReward::describe(platform::TypeInfo<StoreReward>& t) {
    t.CC_FIELD(StoreReward, Balance)
        .CC_FIELD(StoreReward, Notice)
        .CC_METHOD(StoreReward, Reward)
        .CC_METHOD(StoreReward, BackToMain);
}
