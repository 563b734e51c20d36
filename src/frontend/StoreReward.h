#pragma once

#include "platform/core/SceneObject.h"
#include "platform/core/TypeInfo.h"

#include <functional>

// The store's rewarded-coins offer and its way back to the menu.
class StoreReward : public platform::Behaviour {
public:
    static constexpr int kRewardCoins = 5000;

    // Asks the advertising controller for a rewarded advertisement that pays kRewardCoins.
    void Reward();
    // Back to the scene at list position 1, whoever opened the store.
    void BackToMain();

    static void describe(platform::TypeInfo<StoreReward>& t);

    // The action the controller runs for an earned reward. It keeps nothing but the engine it
    // pays into, so every call gives the same action and none outlives its engine's use.
    static std::function<void()> rewardAction(platform::Engine& engine);
};
