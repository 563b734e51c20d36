#pragma once

#include <functional>

#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"
#include "platform/core/TypeInfo.h"

// The advertising controller. The rest of the game reaches it only through `instance` and the
// three Show calls; each caller tests `instance` first and skips silently when it is none
// (a level started on its own has no controller).
class AdsController_Single : public platform::Behaviour {
public:
    static platform::Ref<AdsController_Single> instance;

    // Shows a loaded interstitial, or starts loading one and shows nothing. Never waits.
    void ShowInterstitialAd();
    // Shows a loaded rewarded advertisement; `onEarned` runs later, once, on the main thread,
    // only when the reward was earned.
    void ShowRewarded(std::function<void()> onEarned);
    // Shows the app-open advertisement when one is loaded, showable and younger than 4 hours.
    void ShowAppOpenAd();

    void awake() override;
    void onDestroy() override;

    static void describe(platform::TypeInfo<AdsController_Single>& t);
};
