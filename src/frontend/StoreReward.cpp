#include "frontend/StoreReward.h"

#include "ads/AdsController_Single.h"
#include "common/PrefKeys.h"
#include "common/Saturating.h"
#include "platform/core/Engine.h"
#include "platform/core/KeyValueStore.h"
#include "platform/scene/SceneManager.h"

std::function<void()> StoreReward::rewardAction(platform::Engine& engine) {
    return [e = &engine] {
        platform::KeyValueStore& p = e->prefs();
        p.setInt(PrefKeys::TotalMoney, saturatingAdd(p.getInt(PrefKeys::TotalMoney), kRewardCoins));
    };
}

void StoreReward::Reward() {
    AdsController_Single* ads = AdsController_Single::instance.get();
    if (!ads) return;
    ads->ShowRewarded(rewardAction(engine()));
}

void StoreReward::BackToMain() {
    engine().scenes().loadScene(1);
}

void StoreReward::describe(platform::TypeInfo<StoreReward>& t) {
    t.CC_METHOD(StoreReward, Reward).CC_METHOD(StoreReward, BackToMain);
}
