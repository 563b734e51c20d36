#pragma once

#include "frontend/FrontendCommon.h"
#include "platform/core/SceneObject.h"
#include "platform/core/TypeInfo.h"

#include <functional>

// The store's rewarded-coins offer and its way back to the menu. It shows the balance and
// tells the player what became of an advertisement: paid, closed early, or none ready.
class StoreReward : public platform::Behaviour {
public:
    static constexpr int kRewardCoins = 5000;
    platform::Ref<platform::Text> Balance, Notice; // scene

    static constexpr const char* kPaid = "+5000 coins: thank you for watching!";
    static constexpr const char* kClosedEarly = "Closed before the end: no coins this time";
    static constexpr const char* kNoneReady = "No advertisement ready yet: try again in a moment";

    void update() override;

    // Asks the advertising controller for a rewarded advertisement that pays kRewardCoins.
    void Reward();
    // Back to the scene at list position 1, whoever opened the store.
    void BackToMain();

    static void describe(platform::TypeInfo<StoreReward>& t);

    // The action the controller runs for an earned reward. It keeps nothing but the engine it
    // pays into, so every call gives the same action and none outlives its engine's use.
    static std::function<void()> rewardAction(platform::Engine& engine);

private:
    frontend::Notice notice_;
    bool watching_ = false, sawItShow_ = false;
    int balanceBefore_ = 0;
    double askedAt_ = 0; // unscaled s
};
