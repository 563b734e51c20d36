/*
 * Requests, holds and shows advertisements through the engine's AdSdk module, with one handle for
 * each of three banner slots and four full-screen formats. The public request and show functions
 * check what is held, then go through requestBanner or load. The SDK answers later in callbacks
 * that log, call the scene's listeners and, when an interstitial or rewarded advertisement closes,
 * ask for the next. Those callbacks can outlive the controller, so they hold a Ref and test it
 * before use. The controller also keeps the first-install event marked as pending in the
 * preferences until analytics reports it sent.
 */
#include "ads/AdsController_Single.h"

#include "common/PrefKeys.h"
#include "common/Saturating.h"
#include "platform/analytics/Analytics.h"
#include "platform/core/Engine.h"
#include "platform/core/KeyValueStore.h"
#include "platform/core/Log.h"

#include <charconv>
#include <climits>

using namespace platform;

// The controller in charge: awake sets it, and onDestroy clears it only while it still points to
// the object being destroyed.
Ref<AdsController_Single> AdsController_Single::instance;

namespace {

// The lines each full-screen format writes; the wording is the game's own, typos included.
struct FormatLines {
    // Written by load before it looks for an SDK, so this line appears even when no request goes
    // out.
    const char* requesting;
    const char* loaded;
    // For an answer that carries neither an error nor an advertisement.
    const char* noAd;
    // A prefix: the SDK's message is appended directly, hence the trailing space. The same goes
    // for showError.
    const char* loadError;
    const char* opened;
    const char* closed;
    const char* impression;
    const char* click;
    const char* showError;
    // Completed by paidLine with the currency and value.
    const char* paid;
};

// The tables are static, so the reference stays valid for the whole run; subscribe relies on this
// when its callbacks keep a pointer to one.
const FormatLines& linesOf(AdFormat f) {
    static const FormatLines interstitial{"Requesting Interstitial ad.",
                                          "Interstitial ad 1 loaded.",
                                          "Interstitial ad 1 failed to load.",
                                          "Interstitial ad 1 failed to load with error: ",
                                          "Interstitial ad 1 opening.",
                                          "Interstitial ad 1 closed.",
                                          "Interstitial ad 1 recorded an impression.",
                                          "Interstitial ad 1 recorded a click.",
                                          "Interstitial ad 1 failed to show with error: ",
                                          "Interstitial ad 1 received a paid event."};
    static const FormatLines rewarded{"Requesting Rewarded ad.",
                                      "Rewarded ad loaded.",
                                      "Rewarded ad failed to load.",
                                      "Rewarded ad failed to load with error: ",
                                      "Rewarded ad opening.",
                                      "Rewarded ad closed.",
                                      "Rewarded ad recorded an impression.",
                                      "Rewarded ad recorded a click.",
                                      "Rewarded ad failed to show with error: ",
                                      "Rewarded ad received a paid event."};
    static const FormatLines rewardedInterstitial{
        "Requesting Rewarded Interstitial ad.",
        "Rewarded interstitial ad loaded.",
        "Rewarded interstitial ad failed to load.",
        "Rewarded interstitial ad failed to load with error: ",
        "Rewarded interstitial ad opening.",
        "Rewarded interstitial ad closed.",
        "Rewarded interstitial ad recorded an impression.",
        "Rewarded interstitial ad recorded a click.",
        "Rewarded interstitial ad failed to show with error: ",
        "Rewarded interstitial ad received a paid event."};
    static const FormatLines appOpen{"Requesting App Open ad.",
                                     "App Open ad loaded. Please background the app and return.",
                                     "App open ad failed to load.",
                                     "App open ad failed to load with error: ",
                                     "App open ad opened.",
                                     "App open ad closed.",
                                     "App open ad recorded an impression.",
                                     "App open ad recorded a click.",
                                     "App open ad failed to show with error: ",
                                     "App open ad received a paid event."};
    switch (f) {
    case AdFormat::Rewarded:
        return rewarded;
    case AdFormat::RewardedInterstitial:
        return rewardedInterstitial;
    case AdFormat::AppOpen:
        return appOpen;
    // Interstitial is the fallback here and in handle, so the two agree on any value not listed. A
    // new format needs a case in both, and in the choice of identifier in load.
    default:
        return interstitial;
    }
}

// "{0} (currency: {1}, value: {2}" — the closing parenthesis is missing in the game's format.
std::string paidLine(const char* text, const AdValue& v) {
    return std::string(text) + " (currency: " + v.currencyCode +
           ", value: " + std::to_string(v.value);
}

// A reward amount in the shortest form that reads back the same: 10, 0.5, 2.25.
std::string amountText(double amount) {
    // The shortest form of a double takes at most 24 characters, so 32 leave room to spare.
    char buf[32];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, amount);
    // to_chars writes no terminating zero, so the string is built from the range up to end. The
    // fallback would give six decimals, as in 0.500000.
    return ec == std::errc() ? std::string(buf, end) : std::to_string(amount);
}

} // namespace

// ---------------------------------------------------------------- life cycle

void AdsController_Single::awake() {
    // A newer controller takes over from an older one; the older one's object stays.
    if (AdsController_Single* old = instance.get(); old && old != this) engine().destroy(old);
    // This works whether the old controller is destroyed at once or later: an earlier onDestroy is
    // overwritten here, and a later one finds another instance and leaves it alone.
    instance = this;
    engine().prefs().deleteKey(PrefKeys::ADSFirstCall);
    engine().keepAcrossScenes(object());
}

// The first requests go out right after initialize is called, without waiting for its completion
// callback. No banner is requested here.
void AdsController_Single::start() {
    if (AdSdk* s = sdk()) {
        // The callbacks set up in this file change handles and call listeners without any locking,
        // so they count on arriving on the main thread.
        s->setRaiseAdEventsOnMainThread(true);
        Ref<AdsController_Single> self(this);
        // The Ref is tested because initialisation may finish after this controller has been
        // destroyed.
        s->initialize([self](const AdInitStatus& status) {
            if (self) self->HandleInitCompleteAction(status);
        });
    }
    // The app-open and rewarded requests do not look at the network first, while
    // Request_Interstitials does. A start without a network therefore leaves the interstitial
    // unrequested until something asks for it again.
    RequestAndLoadAppOpenAd();
    Request_RewardedAds();
    Request_Interstitials();

    Analytics* analytics = engine().module<Analytics>();
    if (analytics) {
        // Finishes on a worker thread: it logs and switches collection on, nothing more.
        analytics->checkAndFixDependenciesAsync([analytics](Analytics::DependencyStatus) {
            Log::info("Analytics initialized.");
            analytics->setAnalyticsCollectionEnabled(true);
        });
    }
    // The first-install event goes out exactly once: marked pending together with the first
    // launch, sent (again, after a kill or a failed write) until it is known written, and never
    // written twice (the analytics output says whether a killed launch wrote it already).
    KeyValueStore& prefs = engine().prefs();
    // A missing key reads as 0, which marks the first launch.
    if (prefs.getInt(PrefKeys::FirstTimeUser, 0) == 0) {
        // Both flags belong in one batch: if FirstTimeUser were stored alone, later launches would
        // skip this block and the event would never become pending.
        KeyValueStore::Batch together(prefs);
        prefs.setInt(PrefKeys::FirstTimeUser, 1);
        prefs.setInt(PrefKeys::FirstInstallPending, 1);
    }
    // Tests the pending flag and not the first launch, so a later launch that still finds 1 tries
    // again. Without an analytics module the flag stays at 1 for a launch that has one.
    if (analytics && prefs.getInt(PrefKeys::FirstInstallPending, 0) == 1)
        analytics->logEventOnce(kFirstInstall);
}

// Waits for the first-install event to be confirmed: start only hands it over, and the flag may
// drop to 0 only once onceSent says it went out. Clearing it earlier could lose the event if the
// game were killed in between.
void AdsController_Single::update() {
    KeyValueStore& prefs = engine().prefs();
    // The usual case once the event is confirmed: one preference read and nothing more.
    if (prefs.getInt(PrefKeys::FirstInstallPending, 0) != 1) return;
    if (Analytics* analytics = engine().module<Analytics>();
        analytics && analytics->onceSent(kFirstInstall))
        prefs.setInt(PrefKeys::FirstInstallPending, 0);
}

void AdsController_Single::onDestroy() {
    // A controller that has been replaced must not clear the reference to its successor.
    if (instance.get() == this) instance.reset();
}

void AdsController_Single::HandleInitCompleteAction(const AdInitStatus&) {
    Log::info("Initialization complete.");
}

// Null when the engine has no such module, so callers test the result before using it.
AdSdk* AdsController_Single::sdk() const {
    return engine().module<AdSdk>();
}

// False without an SDK as well as without a network, so one test covers both.
bool AdsController_Single::reachable() const {
    AdSdk* s = sdk();
    return s && s->networkReachable();
}

void AdsController_Single::PrintStatus(const std::string& message) const {
    Log::info(message);
}

// ---------------------------------------------------------------- banners

std::shared_ptr<BannerView>& AdsController_Single::slot(Slot s) {
    // Returned by reference because callers reset the handle or put a new view in it. Any slot
    // other than Right or Left means the rectangle.
    return s == Slot::Right ? Right_bannerView : s == Slot::Left ? Left_bannerView : bannerViewRect;
}

// Replaces whatever the slot holds without checking the network or the old view. Callers that want
// to keep a held banner go through requestBanners.
void AdsController_Single::requestBanner(Slot s) {
    PrintStatus("Requesting Banner ad.");
    std::shared_ptr<BannerView>& view = slot(s);
    // The old view is destroyed before the SDK is looked up, so without an SDK the slot ends up
    // empty and does not keep a stale view.
    if (view) view->destroy();
    view.reset();
    AdSdk* ads = sdk();
    if (!ads) return;
    if (s == Slot::Rect)
        view = ads->createBannerView(rectBannerAd_ID, kMediumRectangleSize, AdPosition::BottomLeft);
    else if (s == Slot::Right)
        view = ads->createBannerView(Right_bannerAd_ID, kBannerSize, Right_BannerPosition);
    else
        view = ads->createBannerView(Left_bannerAd_ID, kBannerSize, Left_BannerPosition);
    // Callbacks must be in place before loadAd, or an answer that came during the call would be
    // missed.
    subscribe(*view, s);
    view->loadAd(CreateAdRequest());
}

// Fills in the view's callbacks. They capture the slot by value and the controller by Ref, so
// nothing in them refers to this call's locals.
void AdsController_Single::subscribe(BannerView& view, Slot s) {
    Ref<AdsController_Single> self(this);
    view.onAdLoaded = [self, s] {
        if (!self) return;
        self->PrintStatus("Banner ad loaded.");
        invokeListeners(self->OnAdLoadedEvent);
        // The rectangle is hidden as soon as it loads and waits for Show_Rect_BannerAd; the edge
        // banners are left as the SDK presents them.
        if (s == Slot::Rect) self->Hide_Rect_BannerAd();
    };
    // Failure is reported to the log and the listeners; no new request is made from here.
    view.onAdLoadFailed = [self](const AdError& e) {
        if (!self) return;
        self->PrintStatus("Banner ad failed to load with error: " + e.message);
        invokeListeners(self->OnAdFailedToLoadEvent);
    };
    view.onAdImpressionRecorded = [self] {
        if (self) self->PrintStatus("Banner ad recorded an impression.");
    };
    view.onAdClicked = [self] {
        if (self) self->PrintStatus("Banner ad recorded a click.");
    };
    view.onAdFullScreenContentOpened = [self] {
        if (!self) return;
        self->PrintStatus("Banner ad opening.");
        invokeListeners(self->OnAdOpeningEvent);
    };
    view.onAdFullScreenContentClosed = [self, s] {
        if (!self) return;
        self->PrintStatus("Banner ad closed.");
        invokeListeners(self->OnAdClosedEvent);
        if (s == Slot::Right) self->Right_Request_Banners();
        if (s == Slot::Left) self->Left_Request_Banners();
    };
    view.onAdPaid = [self](const AdValue& v) {
        if (self) self->PrintStatus(paidLine("Banner ad received a paid event.", v));
    };
}

// Unconditional, like its Left and Rect counterparts: a banner already held is destroyed and
// requested anew.
void AdsController_Single::Right_RequestBannerAd() {
    requestBanner(Slot::Right);
}
void AdsController_Single::Left_RequestBannerAd() {
    requestBanner(Slot::Left);
}
void AdsController_Single::RequestRect_BannerAd() {
    requestBanner(Slot::Rect);
}

namespace {

// What the error log says about each edge banner, as the game has always written it.
struct BannerLines {
    const char* request; // before a request
    const char* shown;   // when a banner held is shown
};
// These markers go out at error level although they report ordinary steps, so their presence in
// the log does not mean a failure.
constexpr BannerLines kRightLines{"Request_Banner", "bannerView_1"};
constexpr BannerLines kLeftLines{"Left_Request_Banner1", "bannerView"};

} // namespace

// The guarded request for the edge banners: it does nothing without a network or while the slot
// holds a view, loaded or not. Calling it repeatedly therefore does not restart a load in
// progress.
void AdsController_Single::requestBanners(Slot s) {
    if (!reachable() || slot(s)) return;
    Log::error(s == Slot::Right ? kRightLines.request : kLeftLines.request);
    requestBanner(s);
}

// Shows the held banner, or asks for one if the slot is empty. Without a network it does nothing,
// even when a banner is held.
void AdsController_Single::showBanner(Slot s) {
    if (!reachable()) return;
    if (const std::shared_ptr<BannerView>& view = slot(s)) {
        Log::error(s == Slot::Right ? kRightLines.shown : kLeftLines.shown);
        view->show();
        return;
    }
    // The slot is empty, so this call can only start a request; there is no view yet to call show
    // on.
    Log::error("loadbanner");
    requestBanners(s);
}

// Needs no network, and an empty slot is simply ignored.
void AdsController_Single::hideBanner(Slot s) {
    if (const std::shared_ptr<BannerView>& view = slot(s)) view->hide();
}

void AdsController_Single::destroyBanner(Slot s) {
    std::shared_ptr<BannerView>& view = slot(s);
    if (!view) return;
    // The SDK's view is destroyed before the handle is dropped. The emptied slot is what lets
    // requestBanners ask again.
    view->destroy();
    view.reset();
}

void AdsController_Single::Right_Request_Banners() {
    requestBanners(Slot::Right);
}
void AdsController_Single::Left_Request_Banners() {
    requestBanners(Slot::Left);
}
void AdsController_Single::Right_ShowBannerAd() {
    showBanner(Slot::Right);
}
void AdsController_Single::Left_ShowBannerAd() {
    showBanner(Slot::Left);
}
// Unlike the edge banners, the rectangle is not requested here when missing and the network is not
// checked; RequestRect_BannerAd has to come first.
void AdsController_Single::Show_Rect_BannerAd() {
    if (bannerViewRect) bannerViewRect->show();
}
void AdsController_Single::Right_HideBanner() {
    hideBanner(Slot::Right);
}
void AdsController_Single::Left_HideBanner() {
    hideBanner(Slot::Left);
}
void AdsController_Single::Hide_Rect_BannerAd() {
    hideBanner(Slot::Rect);
}
void AdsController_Single::Right_DestroyBannerAd() {
    destroyBanner(Slot::Right);
}
void AdsController_Single::Left_DestroyBannerAd() {
    destroyBanner(Slot::Left);
}

// ---------------------------------------------------------------- full-screen formats

std::shared_ptr<FullScreenAd>& AdsController_Single::handle(AdFormat f) {
    // A reference to the member, so that load can empty it and loaded can fill it.
    switch (f) {
    case AdFormat::Rewarded:
        return rewardedAd;
    case AdFormat::RewardedInterstitial:
        return rewardedInterstitialAd;
    case AdFormat::AppOpen:
        return appOpenAd;
    default:
        return interstitialAd;
    }
}

// A missing advertisement and one the SDK will no longer show count alike as not ready.
bool AdsController_Single::holdsShowable(const std::shared_ptr<FullScreenAd>& ad) const {
    return ad && ad->canShowAd();
}

// The single way to the SDK for all four formats. It checks neither the network nor whether a
// showable advertisement is held; the Request_ functions do that where it is wanted.
void AdsController_Single::load(AdFormat f) {
    PrintStatus(linesOf(f).requesting);
    // Interstitial and app-open give their old advertisement up before loading; the rewarded
    // formats keep theirs until a new one arrives.
    if (f == AdFormat::Interstitial || f == AdFormat::AppOpen) {
        std::shared_ptr<FullScreenAd>& h = handle(f);
        if (h) h->destroy();
        // From here until a load succeeds there is nothing to show in these two formats, and a
        // failed load leaves it so. A failed rewarded load leaves the earlier advertisement in
        // place.
        h.reset();
    }
    AdSdk* ads = sdk();
    if (!ads) return;
    // The identifiers are fields filled from scene data through describe; app-open is the
    // remaining case.
    const std::string& id = f == AdFormat::Interstitial           ? interstitialAd_ID
                            : f == AdFormat::Rewarded             ? _rewarded_VideoAd_ID
                            : f == AdFormat::RewardedInterstitial ? _rewarded_interstitialAd_ID
                                                                  : appOpenAd_ID;
    Ref<AdsController_Single> self(this);
    // The format travels with the callback, so answers to requests that overlap reach the right
    // handle in whatever order they arrive.
    ads->load(f, id, CreateAdRequest(),
              [self, f](std::shared_ptr<FullScreenAd> ad, std::optional<AdError> error) {
                  if (self) self->loaded(f, std::move(ad), error);
              });
}

// Takes the SDK's answer. The error is tested first, then a missing advertisement, and both return
// before the handle is touched. No retry is made from here.
void AdsController_Single::loaded(AdFormat f, std::shared_ptr<FullScreenAd> ad,
                                  const std::optional<AdError>& error) {
    const FormatLines& lines = linesOf(f);
    if (error) {
        PrintStatus(lines.loadError + error->message);
        return;
    }
    if (!ad) {
        PrintStatus(lines.noAd);
        return;
    }
    PrintStatus(lines.loaded);
    // Copied and not moved, because ad is still needed for subscribe below.
    handle(f) = ad;
    // The lifetime counts from the arrival of the advertisement, not from the request, and
    // IsAppOpenAdAvailable compares against it.
    if (f == AdFormat::AppOpen) appOpenExpireTime = now() + APPOPEN_TIMEOUT;
    subscribe(*ad, f);
}

void AdsController_Single::subscribe(FullScreenAd& ad, AdFormat f) {
    Ref<AdsController_Single> self(this);
    // Points to a static table, so the callbacks may keep it for as long as the advertisement
    // lives.
    const FormatLines* lines = &linesOf(f);
    ad.onAdFullScreenContentOpened = [self, lines] {
        if (!self) return;
        self->PrintStatus(lines->opened);
        invokeListeners(self->OnAdOpeningEvent);
    };
    ad.onAdFullScreenContentClosed = [self, lines, f] {
        if (!self) return;
        self->PrintStatus(lines->closed);
        invokeListeners(self->OnAdClosedEvent);
        // The next one is requested on closing so that it can be ready for the following show.
        // Rewarded interstitial and app-open advertisements are not requested again here.
        if (f == AdFormat::Interstitial) self->Request_Interstitials();
        if (f == AdFormat::Rewarded) self->Request_RewardedAds();
    };
    ad.onAdImpressionRecorded = [self, lines] {
        if (self) self->PrintStatus(lines->impression);
    };
    ad.onAdClicked = [self, lines] {
        if (self) self->PrintStatus(lines->click);
    };
    // A failed show is only logged: no listener is called and no replacement is requested.
    ad.onAdFullScreenContentFailed = [self, lines](const AdError& e) {
        if (self) self->PrintStatus(lines->showError + e.message);
    };
    ad.onAdPaid = [self, lines](const AdValue& v) {
        if (self) self->PrintStatus(paidLine(lines->paid, v));
    };
}

// --- interstitial

void AdsController_Single::RequestAndLoadInterstitialAd() {
    // Gives up a held interstitial even if it could still be shown; Request_Interstitials is the
    // variant that keeps it.
    load(AdFormat::Interstitial);
}

void AdsController_Single::Request_Interstitials() {
    // Keeps a showable interstitial, since load would destroy it first.
    if (!reachable() || holdsShowable(interstitialAd)) return;
    Log::error("Request_Interstitials1");
    RequestAndLoadInterstitialAd();
}

// Shows the interstitial if one is ready. Otherwise it requests one for a later call, and this
// call shows nothing.
void AdsController_Single::ShowInterstitialAd() {
    if (!reachable()) return;
    if (holdsShowable(interstitialAd)) {
        interstitialAd->show();
        return;
    }
    Log::error("loadinter");
    Request_Interstitials();
}

// --- rewarded

void AdsController_Single::RequestAndLoadRewardedAd() {
    load(AdFormat::Rewarded);
}

// Does not test the network, unlike Request_Interstitials, so an offline request still reaches the
// SDK and its answer comes through loaded.
void AdsController_Single::Request_RewardedAds() {
    if (holdsShowable(rewardedAd)) return;
    Log::error("Request_rewardedAd");
    RequestAndLoadRewardedAd();
}

// The result says whether an advertisement was handed over for showing, not whether a reward was
// earned. On false, onEarned is dropped and will not be called; on true, it runs when the SDK
// reports a reward.
bool AdsController_Single::ShowRewarded(std::function<void()> onEarned) {
    // A spent advertisement is not ready: handing it over again would show nothing and lose
    // the press.
    if (holdsShowable(rewardedAd)) {
        // Paid at most once for this showing, whatever the SDK reports.
        auto paid = std::make_shared<bool>(false);
        // The flag is shared, so copies of the callback see the same value. If the SDK reports
        // twice, the first call sets it and runs onEarned, and the second returns at once.
        rewardedAd->show([paid, onEarned = std::move(onEarned)](const AdReward&) {
            if (*paid) return;
            *paid = true;
            if (onEarned) onEarned();
        });
        return true;
    }
    Log::error("Rewarded ad is not ready yet.");
    // Prepares for the next press; this one is answered with false.
    Request_RewardedAds();
    return false;
}

// The variant that pays the reward itself. It needs a network even when an advertisement is ready,
// which ShowRewarded does not.
void AdsController_Single::ShowRewardedAd() {
    if (!reachable()) return;
    if (holdsShowable(rewardedAd)) {
        // The callback takes the engine and not the controller, so the reward is paid even if this
        // controller is destroyed while the advertisement is up.
        Engine* e = &engine();
        auto paid = std::make_shared<bool>(false);
        rewardedAd->show([e, paid](const AdReward& reward) {
            if (*paid) return;
            *paid = true;
            Log::info("Rewarded ad granted a reward: " + amountText(reward.amount));
            KeyValueStore& prefs = e->prefs();
            // The 150 is fixed, whatever amount the SDK names: a stored 200 becomes 350. The
            // saturating sum keeps a value near the top of int from wrapping to a negative one.
            prefs.setInt(PrefKeys::CC, saturatingAdd(prefs.getInt(PrefKeys::CC), 150));
        });
        return;
    }
    Log::error("Rewarded ad is not ready yet.");
    Request_RewardedAds();
}

// --- rewarded interstitial

void AdsController_Single::RequestAndLoadRewardedInterstitialAd() {
    load(AdFormat::RewardedInterstitial);
}

void AdsController_Single::ShowRewardedInterstitialAd() {
    // Tests only that a handle is held, without asking canShowAd.
    if (!rewardedInterstitialAd) {
        PrintStatus("Rewarded interstitial ad is not ready yet.");
        return;
    }
    // This overload only logs the reward: it credits nothing and requests no successor. The
    // overload with a callback does more.
    rewardedInterstitialAd->show([](const AdReward& reward) {
        Log::info("Rewarded interstitial granded a reward: " + amountText(reward.amount));
    });
}

// Passes the reward on to the caller at most once per showing. If nothing is held, onEarned is
// never called and no request is made.
void AdsController_Single::ShowRewardedInterstitialAd(
    std::function<void(const AdReward&)> onEarned) {
    if (!rewardedInterstitialAd) {
        PrintStatus("Rewarded interstitial ad is not ready yet.");
        return;
    }
    auto paid = std::make_shared<bool>(false);
    rewardedInterstitialAd->show([paid, onEarned = std::move(onEarned)](const AdReward& reward) {
        if (*paid) return;
        *paid = true;
        Log::info("Rewarded interstitial granted a reward: " + amountText(reward.amount));
        if (onEarned) onEarned(reward);
    });
    // Asked for right after show, without waiting for the close. This works because load keeps the
    // handle of this format until a new advertisement arrives, so the one on screen is not
    // destroyed.
    RequestAndLoadRewardedInterstitialAd();
}

// --- app-open

bool AdsController_Single::IsAppOpenAdAvailable() const {
    // The expiry moment itself already counts as too late. The handle is tested first because the
    // other conditions mean nothing without it.
    return appOpenAd && appOpenAd->canShowAd() && now() < appOpenExpireTime;
}

void AdsController_Single::RequestAndLoadAppOpenAd() {
    load(AdFormat::AppOpen);
}

// Leaves appOpenExpireTime as it is; with the handle empty, that time is not consulted.
void AdsController_Single::DestroyAppOpenAd() {
    if (!appOpenAd) return;
    appOpenAd->destroy();
    appOpenAd.reset();
}

void AdsController_Single::ShowAppOpenAd() {
    // When none is available, nothing is shown, logged or requested; a caller that wants a fresh
    // one has to ask for it.
    if (IsAppOpenAdAvailable()) appOpenAd->show();
}

// Only logs the change and does not show the app-open advertisement. Any state other than
// Background is written as Foreground.
void AdsController_Single::OnAppStateChanged(AppState state) {
    Log::info(std::string("App State is ") +
              (state == AppState::Background ? "Background" : "Foreground"));
}

void AdsController_Single::OpenAdInspector() {
    PrintStatus("Opening Ad inspector.");
    AdSdk* ads = sdk();
    if (!ads) return;
    Ref<AdsController_Single> self(this);
    // The answer comes through a callback, and an absent error means success.
    ads->openAdInspector([self](std::optional<AdError> error) {
        if (!self) return;
        if (error)
            self->PrintStatus("Ad inspector failed to open with error: " + adErrorText(*error));
        else
            self->PrintStatus("Ad inspector opened successfully.");
    });
}

// ---------------------------------------------------------------- scene data

void AdsController_Single::describe(TypeInfo<AdsController_Single>& t) {
    using A = AdsController_Single;
    // Lists the members that scene data can reach by name. ShowRewardedInterstitialAd has two
    // overloads, so the cast picks the one without arguments; the bare name would be ambiguous.
    // ShowRewarded and the other overload take a callback and are left to code.
    t.CC_FIELD(A, OnAdLoadedEvent)
        .CC_FIELD(A, OnAdFailedToLoadEvent)
        .CC_FIELD(A, OnAdOpeningEvent)
        .CC_FIELD(A, OnAdClosedEvent)
        .CC_FIELD(A, interstitialAd_ID)
        .CC_FIELD(A, _rewarded_interstitialAd_ID)
        .CC_FIELD(A, _rewarded_VideoAd_ID)
        .CC_FIELD(A, rectBannerAd_ID)
        .CC_FIELD(A, Right_BannerPosition)
        .CC_FIELD(A, Right_bannerAd_ID)
        .CC_FIELD(A, Left_BannerPosition)
        .CC_FIELD(A, Left_bannerAd_ID)
        .CC_FIELD(A, appOpenAd_ID)
        .CC_METHOD(A, Right_RequestBannerAd)
        .CC_METHOD(A, Left_RequestBannerAd)
        .CC_METHOD(A, RequestRect_BannerAd)
        .CC_METHOD(A, Right_Request_Banners)
        .CC_METHOD(A, Left_Request_Banners)
        .CC_METHOD(A, Right_ShowBannerAd)
        .CC_METHOD(A, Left_ShowBannerAd)
        .CC_METHOD(A, Show_Rect_BannerAd)
        .CC_METHOD(A, Right_HideBanner)
        .CC_METHOD(A, Left_HideBanner)
        .CC_METHOD(A, Hide_Rect_BannerAd)
        .CC_METHOD(A, Right_DestroyBannerAd)
        .CC_METHOD(A, Left_DestroyBannerAd)
        .CC_METHOD(A, RequestAndLoadInterstitialAd)
        .CC_METHOD(A, Request_Interstitials)
        .CC_METHOD(A, ShowInterstitialAd)
        .CC_METHOD(A, RequestAndLoadRewardedAd)
        .CC_METHOD(A, Request_RewardedAds)
        .CC_METHOD(A, ShowRewardedAd)
        .CC_METHOD(A, RequestAndLoadRewardedInterstitialAd)
        .method("ShowRewardedInterstitialAd",
                static_cast<void (A::*)()>(&A::ShowRewardedInterstitialAd))
        .CC_METHOD(A, RequestAndLoadAppOpenAd)
        .CC_METHOD(A, DestroyAppOpenAd)
        .CC_METHOD(A, ShowAppOpenAd)
        .CC_METHOD(A, OpenAdInspector);
}
