#include "ads/AdsController_Single.h"

platform::Ref<AdsController_Single> AdsController_Single::instance;

void AdsController_Single::awake() {
    // A newer controller takes the handle over from an older one.
    instance = this;
}

void AdsController_Single::onDestroy() {
    if (instance.get() == this) instance.reset();
}

void AdsController_Single::ShowInterstitialAd() {}

void AdsController_Single::ShowRewarded(std::function<void()> onEarned) {}

void AdsController_Single::ShowAppOpenAd() {}

void AdsController_Single::describe(platform::TypeInfo<AdsController_Single>& t) {
    t.method("ShowInterstitialAd", &AdsController_Single::ShowInterstitialAd)
        .method("ShowAppOpenAd", &AdsController_Single::ShowAppOpenAd);
}
