/*
 * Forwards the game's advertising calls to one shared AdNetwork, which does the loading, drawing
 * and timing. AdSdk owns that network, while banners and full-screen advertisements hold it
 * weakly, so a handle that outlives the network turns its calls into no-ops. Delayed answers
 * depend on animate() being called, since it ticks the network.
 */
#include "platform/adsdk/AdSdk.h"

#include "platform/adsdk/AdNetwork.h"
#include "platform/core/Engine.h"

namespace platform {

// ---------------------------------------------------------------- BannerView

BannerView::BannerView(std::weak_ptr<AdNetwork> network, std::string adUnitId, AdSize size,
                       AdPosition position)
    : network_(std::move(network)), adUnitId_(std::move(adUnitId)), size_(size),
      position_(position) {}

// Also runs after destroy(), so bannerGone() can be called twice for one banner. No shared owner
// is left here, so shared_from_this() would throw if used on the view.
BannerView::~BannerView() {
    if (auto n = network_.lock()) n->bannerGone(*this);
}

void BannerView::loadAd(const AdRequest&) {
    if (isDestroyed()) return;
    if (auto n = network_.lock()) n->loadBanner(*this);
}

void BannerView::show() {
    if (isDestroyed()) return;
    hidden_ = false;
    if (auto n = network_.lock()) n->bannerChanged(*this);
}

// The flag is kept even before a load finishes: a banner hidden while loading becomes Loaded but
// isVisible() stays false until show().
void BannerView::hide() {
    if (isDestroyed()) return;
    hidden_ = true;
    if (auto n = network_.lock()) n->bannerChanged(*this);
}

void BannerView::destroy() {
    if (isDestroyed()) return;
    // Set before the network is told, so isVisible() is already false inside bannerGone(). Later
    // calls return early.
    state_ = State::Destroyed;
    if (auto n = network_.lock()) n->bannerGone(*this);
}

// ---------------------------------------------------------------- FullScreenAd

FullScreenAd::FullScreenAd(std::weak_ptr<AdNetwork> network, AdFormat format, std::string adUnitId,
                           AdReward reward)
    : network_(std::move(network)), format_(format), adUnitId_(std::move(adUnitId)),
      reward_(std::move(reward)) {}

void FullScreenAd::show() {
    if (auto n = network_.lock()) n->show(*this, nullptr);
}

void FullScreenAd::show(std::function<void(const AdReward&)> onUserEarnedReward) {
    if (auto n = network_.lock()) n->show(*this, std::move(onUserEarnedReward));
}

// Only makes canShowAd() false; the network is not notified.
void FullScreenAd::destroy() {
    destroyed_ = true;
}

// ---------------------------------------------------------------- AdSdk

AdSdk::AdSdk(Engine& engine, AdNetworkSettings settings)
    : network_(std::make_shared<AdNetwork>(engine, std::move(settings))) {}

AdSdk::~AdSdk() = default;

void AdSdk::setRaiseAdEventsOnMainThread(bool on) {
    network_->mainThreadEvents = on;
}

void AdSdk::initialize(std::function<void(const AdInitStatus&)> onComplete) {
    // Readiness is fixed at the call, so changing the network setting during the 0.1 s wait does
    // not alter the reported status.
    const bool on = network_->settings.network == AdNetworkSettings::Network::Test;
    AdInitStatus status{on, on ? "test network" : "no ad network"};
    // A raw pointer, because the network stores this callback itself: a shared_ptr would make it
    // own itself until the timer ran.
    AdNetwork* n = network_.get();
    network_->after(0.1, [n, status, onComplete = std::move(onComplete)] {
        n->raise([status, onComplete] {
            if (onComplete) onComplete(status);
        });
    });
}

std::shared_ptr<BannerView> AdSdk::createBannerView(const std::string& adUnitId, AdSize size,
                                                    AdPosition position) {
    // The constructor is private, which rules out make_shared; AdSdk reaches it as a friend.
    return std::shared_ptr<BannerView>(new BannerView(network_, adUnitId, size, position));
}

void AdSdk::load(AdFormat format, const std::string& adUnitId, const AdRequest&,
                 FullScreenLoadCallback done) {
    network_->loadFullScreen(format, adUnitId, std::move(done));
}

void AdSdk::openAdInspector(std::function<void(std::optional<AdError>)> done) {
    network_->openInspector(std::move(done));
}

bool AdSdk::networkReachable() const {
    return network_->reachable();
}

AdNetworkSettings& AdSdk::settings() {
    return network_->settings;
}

bool AdSdk::fullScreenShowing() const {
    return network_->showing();
}

void AdSdk::closeFullScreen() {
    network_->close();
}

// The frame step is ignored because the network runs on real time.
void AdSdk::animate(Engine&, float) {
    network_->tick();
}

} // namespace platform
