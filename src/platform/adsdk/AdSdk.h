#pragma once

#include "platform/adsdk/AdSettings.h"
#include "platform/adsdk/AdTypes.h"
#include "platform/core/Module.h"
#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace platform {

class AdNetwork;

// A banner: created with its ad unit, size and position, it shows itself once loaded and stays
// until hidden or destroyed. Dropping the last handle takes it off the screen.
class BannerView : public std::enable_shared_from_this<BannerView> {
public:
    ~BannerView();
    BannerView(const BannerView&) = delete;
    BannerView& operator=(const BannerView&) = delete;

    // Handlers; they run on the engine's main thread once the SDK is told to
    // (AdSdk::setRaiseAdEventsOnMainThread), else wherever the network answers.
    std::function<void()> onAdLoaded;
    std::function<void(const AdError&)> onAdLoadFailed;
    std::function<void()> onAdImpressionRecorded;
    std::function<void()> onAdClicked;
    std::function<void()> onAdFullScreenContentOpened;
    std::function<void()> onAdFullScreenContentClosed;
    std::function<void(const AdValue&)> onAdPaid;

    void loadAd(const AdRequest& request);
    void show();
    void hide();
    void destroy();

    const std::string& adUnitId() const { return adUnitId_; }
    AdSize size() const { return size_; }
    AdPosition position() const { return position_; }
    bool isLoaded() const { return state_ == State::Loaded; }
    bool isDestroyed() const { return state_ == State::Destroyed; }
    // Loaded, not hidden and not destroyed: on screen.
    bool isVisible() const { return isLoaded() && !hidden_; }

private:
    friend class AdNetwork;
    friend class AdSdk;
    enum class State { Idle, Loading, Loaded, Failed, Destroyed };
    BannerView(std::weak_ptr<AdNetwork> network, std::string adUnitId, AdSize size,
               AdPosition position);

    std::weak_ptr<AdNetwork> network_;
    std::string adUnitId_;
    AdSize size_;
    AdPosition position_;
    State state_ = State::Idle;
    bool hidden_ = false;
    bool impressionRecorded_ = false;
    unsigned loadSerial_ = 0; // a newer load makes an older answer stale
    Ref<SceneObject> drawing_;
};

// One loaded full-screen advertisement (interstitial, rewarded, rewarded interstitial or
// app-open). It can be shown once; afterwards canShowAd() says no.
class FullScreenAd : public std::enable_shared_from_this<FullScreenAd> {
public:
    ~FullScreenAd() = default;
    FullScreenAd(const FullScreenAd&) = delete;
    FullScreenAd& operator=(const FullScreenAd&) = delete;

    std::function<void()> onAdFullScreenContentOpened;
    std::function<void()> onAdFullScreenContentClosed;
    std::function<void()> onAdImpressionRecorded;
    std::function<void()> onAdClicked;
    std::function<void(const AdError&)> onAdFullScreenContentFailed;
    std::function<void(const AdValue&)> onAdPaid;

    AdFormat format() const { return format_; }
    const std::string& adUnitId() const { return adUnitId_; }
    // Loaded, never shown and not destroyed.
    bool canShowAd() const { return !shown_ && !destroyed_; }
    // Interstitial and app-open.
    void show();
    // Rewarded formats: `onUserEarnedReward` runs when the advertisement has run to its end.
    void show(std::function<void(const AdReward&)> onUserEarnedReward);
    void destroy();
    AdReward rewardItem() const { return reward_; }

private:
    friend class AdNetwork;
    FullScreenAd(std::weak_ptr<AdNetwork> network, AdFormat format, std::string adUnitId,
                 AdReward reward);

    std::weak_ptr<AdNetwork> network_;
    AdFormat format_;
    std::string adUnitId_;
    AdReward reward_;
    bool shown_ = false;
    bool destroyed_ = false;
};

using FullScreenLoadCallback =
    std::function<void(std::shared_ptr<FullScreenAd> ad, std::optional<AdError> error)>;

// The advertising SDK as the game sees it. Behind it sits the stand-in network chosen by the
// settings: the test network draws its advertisements over the game, "none" fails every load.
// A real network's SDK fits behind the same calls (docs/advertising.md).
class AdSdk : public Module {
public:
    AdSdk(Engine& engine, AdNetworkSettings settings);
    ~AdSdk() override;

    // Delivers every advertisement event on the main thread, at a fixed point of the frame
    // (after scheduled calls). Set before anything else.
    void setRaiseAdEventsOnMainThread(bool on);
    // Starts the SDK; `onComplete` runs once it is ready. Loads need not wait for it.
    void initialize(std::function<void(const AdInitStatus&)> onComplete);
    std::shared_ptr<BannerView> createBannerView(const std::string& adUnitId, AdSize size,
                                                 AdPosition position);
    // Loads a full-screen format; `done` gets the advertisement, or none and perhaps an error.
    void load(AdFormat format, const std::string& adUnitId, const AdRequest& request,
              FullScreenLoadCallback done);
    // The network's own debugging screen; `done` gets none when it opened.
    void openAdInspector(std::function<void(std::optional<AdError>)> done);
    // The platform's reachability, unless the settings override it.
    bool networkReachable() const;

    // --- the stand-in network (command line and tests)
    AdNetworkSettings& settings();
    // Is a full-screen advertisement on screen (and holding the input)?
    bool fullScreenShowing() const;
    // Closes the full-screen advertisement as its close button would.
    void closeFullScreen();

    void animate(Engine& engine, float dt) override;

private:
    std::shared_ptr<AdNetwork> network_;
};

} // namespace platform
