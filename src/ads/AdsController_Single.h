#pragma once

#include "platform/adsdk/AdSdk.h"
#include "platform/core/FieldCodec.h"
#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"
#include "platform/core/TypeInfo.h"

#include <chrono>
#include <functional>
#include <memory>
#include <string>

// Scenes store a banner position as its code: top 0, bottom 1, top-left 2, top-right 3,
// bottom-left 4, bottom-right 5, centre 6.
template <> struct platform::FieldCodec<platform::AdPosition> {
    static std::string read(platform::AdPosition& v, const Json& j, LoadContext&) {
        if (!j.is_number_integer() || j.get<long long>() < 0 || j.get<long long>() > 6)
            return "expected a banner position code 0 to 6, got " + j.dump();
        v = static_cast<platform::AdPosition>(j.get<int>());
        return "";
    }
    static Json write(platform::AdPosition v) { return static_cast<int>(v); }
};

// The advertising controller: the one component that talks to the advertising and analytics
// SDKs. Created in the start-up scene, it survives every scene switch; the rest of the game
// reaches it only through `instance` and the three Show calls, and each caller tests
// `instance` first and skips silently when it is none (a level started on its own has none).
// Every SDK callback runs on the main thread (start-up sets the SDK's option first) and is
// bound to this component through a Ref, so a callback that outlives it does nothing.
class AdsController_Single : public platform::Behaviour {
public:
    using Clock = std::chrono::system_clock;
    enum class AppState { Background, Foreground };

    const Clock::duration APPOPEN_TIMEOUT = std::chrono::hours(4);
    // An absolute instant, so a change of daylight-saving time neither shortens nor stretches
    // the 4 hours.
    Clock::time_point appOpenExpireTime{};
    std::shared_ptr<platform::FullScreenAd> appOpenAd;
    std::shared_ptr<platform::BannerView> bannerViewRect;
    std::shared_ptr<platform::BannerView> Right_bannerView;
    std::shared_ptr<platform::BannerView> Left_bannerView;
    std::shared_ptr<platform::FullScreenAd> interstitialAd;
    std::shared_ptr<platform::FullScreenAd> rewardedAd;
    std::shared_ptr<platform::FullScreenAd> rewardedInterstitialAd;

    platform::ListenerList OnAdLoadedEvent;       // a banner loaded
    platform::ListenerList OnAdFailedToLoadEvent; // a banner failed to load
    platform::ListenerList OnAdOpeningEvent;      // full-screen content opened
    platform::ListenerList OnAdClosedEvent;       // full-screen content closed

    std::string interstitialAd_ID;
    std::string _rewarded_interstitialAd_ID;
    std::string _rewarded_VideoAd_ID;
    std::string rectBannerAd_ID;
    platform::AdPosition Right_BannerPosition = platform::AdPosition::Top;
    std::string Right_bannerAd_ID;
    platform::AdPosition Left_BannerPosition = platform::AdPosition::Top;
    std::string Left_bannerAd_ID;
    std::string appOpenAd_ID;

    static platform::Ref<AdsController_Single> instance;

    // --- banners
    void Right_RequestBannerAd();
    void Left_RequestBannerAd();
    void RequestRect_BannerAd();
    void Right_Request_Banners();
    void Left_Request_Banners();
    void Right_ShowBannerAd();
    void Left_ShowBannerAd();
    void Show_Rect_BannerAd();
    void Right_HideBanner();
    void Left_HideBanner();
    void Hide_Rect_BannerAd();
    void Right_DestroyBannerAd();
    void Left_DestroyBannerAd();

    platform::AdRequest CreateAdRequest() const { return {}; }
    void PrintStatus(const std::string& message) const;

    // --- interstitial
    void RequestAndLoadInterstitialAd();
    void Request_Interstitials();
    // Shows a loaded interstitial, or starts loading one and shows nothing. Never waits.
    void ShowInterstitialAd();

    // --- rewarded
    void RequestAndLoadRewardedAd();
    void Request_RewardedAds();
    // Shows a loaded rewarded advertisement; `onEarned` runs later, at most once, on the main
    // thread, only when the reward was earned. A spent advertisement counts as not ready.
    // True when an advertisement went up (the store tells the player what became of it).
    bool ShowRewarded(std::function<void()> onEarned);
    void ShowRewardedAd();

    // --- rewarded interstitial
    void RequestAndLoadRewardedInterstitialAd();
    void ShowRewardedInterstitialAd();
    void ShowRewardedInterstitialAd(std::function<void(const platform::AdReward&)> onEarned);

    // --- app-open
    bool IsAppOpenAdAvailable() const;
    void RequestAndLoadAppOpenAd();
    void DestroyAppOpenAd();
    // Shows the app-open advertisement when one is loaded, showable and younger than 4 hours.
    void ShowAppOpenAd();
    void OnAppStateChanged(AppState state);

    void OpenAdInspector();

    // The local clock; tests put their own in.
    std::function<Clock::time_point()> now = [] { return Clock::now(); };

    void awake() override;
    void start() override;
    void update() override; // forgets the first-install event once it is written
    void onDestroy() override;

    static void describe(platform::TypeInfo<AdsController_Single>& t);

private:
    static constexpr const char* kFirstInstall = "App_First_Install";
    enum class Slot { Right, Left, Rect };
    void HandleInitCompleteAction(const platform::AdInitStatus& status);
    platform::AdSdk* sdk() const;
    bool reachable() const;
    std::shared_ptr<platform::BannerView>& slot(Slot s);
    void requestBanner(Slot s);
    void subscribe(platform::BannerView& view, Slot s);
    // The named banner operations, one slot at a time: the two edge banners (Right, Left) test
    // the network and log as the game always has; every slot hides alike.
    void requestBanners(Slot s);
    void showBanner(Slot s);
    void hideBanner(Slot s);
    void destroyBanner(Slot s);
    std::shared_ptr<platform::FullScreenAd>& handle(platform::AdFormat f);
    void load(platform::AdFormat f);
    void loaded(platform::AdFormat f, std::shared_ptr<platform::FullScreenAd> ad,
                const std::optional<platform::AdError>& error);
    void subscribe(platform::FullScreenAd& ad, platform::AdFormat f);
    bool holdsShowable(const std::shared_ptr<platform::FullScreenAd>& ad) const;
};
