#pragma once

#include "platform/adsdk/AdSdk.h"
#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"

#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace platform {

class Text;

// The stand-in network behind AdSdk: answers loads after a delay (or fails them as the
// settings say), draws banners and full-screen advertisements as marked test advertisements,
// and raises their events. Everything runs on real (unscaled) time, so a paused game still
// sees its advertisement through. Internal to the SDK.
class AdNetwork : public std::enable_shared_from_this<AdNetwork> {
public:
    AdNetwork(Engine& engine, AdNetworkSettings settings);
    ~AdNetwork();

    Engine& engine() { return engine_; }
    AdNetworkSettings settings;
    bool mainThreadEvents = false;

    // Runs an advertisement event: queued for the main thread when the SDK was told so, else
    // at once. post() may be called from any thread.
    void raise(std::function<void()> event);
    void post(std::function<void()> event);
    // Runs `fn` after `seconds` of real time, on the main thread.
    void after(double seconds, std::function<void()> fn);
    void tick();

    bool reachable() const;
    // Why a load that is answered now fails; none when it fills or, with `noFill` set, when it
    // finds no advertisement (banners turn that into a "No fill." error: they have no other way
    // to say so).
    std::optional<AdError> loadFailure(const std::string& adUnitId, bool& noFill) const;

    void loadBanner(BannerView& view);
    void bannerChanged(BannerView& view);
    void bannerGone(BannerView& view);
    void loadFullScreen(AdFormat format, const std::string& adUnitId, FullScreenLoadCallback done);
    void show(FullScreenAd& ad, std::function<void(const AdReward&)> onReward);
    void openInspector(std::function<void(std::optional<AdError>)> done);
    bool showing() const { return showing_.has_value(); }
    void close();

private:
    struct Timer {
        double due;
        uint64_t order;
        std::function<void()> fn;
    };
    // The full-screen advertisement (or a banner's landing page) on screen.
    struct Showing {
        std::shared_ptr<FullScreenAd> ad; // none for a banner's landing page
        std::weak_ptr<BannerView> banner; // the banner whose landing page this is
        std::function<void(const AdReward&)> onReward;
        double startedAt = 0;
        double closesAt = -1; // after a finished countdown
        bool rewardGranted = false;
        Ref<SceneObject> root;
        Ref<SceneObject> closeButton;
        Ref<Text> countdown;
    };
    double now() const;
    SceneObject* layer();
    void openOverlay(Showing showing, const std::string& title, const std::string& line);
    void clicked();
    void updateCountdown();
    // Tells the engine which edges the banners on screen take, so the game lays out clear of them.
    void updateCoveredEdges();
    bool backPressed() const;
    void holdInput(bool held);

    Engine& engine_;
    std::vector<Timer> timers_;
    uint64_t timerOrder_ = 0;
    std::mutex queueMutex_;
    std::deque<std::function<void()>> queue_;
    std::optional<Showing> showing_;
    Ref<SceneObject> layer_;
};

} // namespace platform
