/*
 * Plays the part of an ad network with test advertisements it draws itself. Loads are only delays:
 * after() sets a timer, and tick() runs the due ones, then handles the back key, the countdown and
 * the covered edges, and last delivers queued events. Callbacks to the game pass through raise(),
 * which queues them or calls them at once, depending on mainThreadEvents. At most one overlay is
 * open, kept in showing_: a full-screen advertisement or the page behind a clicked banner.
 * openOverlay() fills showing_ and close() empties it for both kinds.
 */
#include "platform/adsdk/AdNetwork.h"

#include "platform/adsdk/Reachability.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/ScreenRect.h"
#include "platform/ui/Text.h"

#include <algorithm>
#include <cmath>

namespace platform {

namespace {

// What an impression of the test network earns: 0.0015 in the currency, in micros.
constexpr int64_t kTestImpressionMicros = 1500;
const char* const kTestCurrency = "USD";
// The reward every rewarded test advertisement grants.
const AdReward kTestReward{"coins", 10};
// The finished full-screen advertisement stays a second so the player sees it end.
constexpr double kEndCardSeconds = 1.0;
// Above every canvas a game would use.
constexpr int kLayerSortOrder = Canvas::kOverlaySortOrder + 2000;
// Banners no taller than this share of the screen are strips the game keeps clear of.
constexpr float kMostOfAnEdge = 0.25f;
const Color kTestYellow{1.0f, 0.84f, 0.25f, 1};
const Color kInk{0.1f, 0.1f, 0.14f, 1};

Vec2 anchorOf(AdPosition p) {
    switch (p) {
    case AdPosition::Top:
        return {0.5f, 1};
    case AdPosition::Bottom:
        return {0.5f, 0};
    case AdPosition::TopLeft:
        return {0, 1};
    case AdPosition::TopRight:
        return {1, 1};
    case AdPosition::BottomLeft:
        return {0, 0};
    case AdPosition::BottomRight:
        return {1, 0};
    case AdPosition::Center:
        return {0.5f, 0.5f};
    }
    return {0.5f, 1};
}

// Anchor and pivot are the same point, so the object sits against that corner or edge and `offset`
// moves it from there. The close button, at {1, 1} with {-10, -10}, lies 10 units in from the top
// and the right.
SceneObject* uiObject(Engine& engine, const std::string& name, SceneObject* parent, Vec2 anchor,
                      Vec2 size, Vec2 offset = {0, 0}) {
    SceneObject* o = engine.createObject(name, parent);
    auto* r = o->addComponent<ScreenRect>();
    r->anchorMin = r->anchorMax = r->pivot = anchor;
    r->sizeDelta = size;
    r->setAnchoredPosition(offset);
    return o;
}

// With the anchors at opposite corners, sizeDelta is added to the parent's size: an inset of 2
// gives -4 each way, a border of 2 on every side.
SceneObject* stretched(Engine& engine, const std::string& name, SceneObject* parent,
                       float inset = 0) {
    SceneObject* o = engine.createObject(name, parent);
    auto* r = o->addComponent<ScreenRect>();
    r->anchorMin = {0, 0};
    r->anchorMax = {1, 1};
    r->sizeDelta = {-2 * inset, -2 * inset};
    return o;
}

// Decoration passes false for `takesTouches`, so a touch goes to the image of the button it lies
// on.
Image* fill(SceneObject* o, Color c, bool takesTouches) {
    auto* i = o->addComponent<Image>();
    i->color = c;
    i->raycastTarget = takesTouches;
    return i;
}

Text* label(SceneObject* o, const std::string& text, float size, Color c, bool bold = false) {
    auto* t = o->addComponent<Text>();
    t->text = text;
    t->fontSize = size;
    t->color = c;
    t->bold = bold;
    t->alignment = TextAnchor::MiddleCenter;
    return t;
}

std::string sizeText(AdSize s) {
    return std::to_string(s.width) + "\xC3\x97" + std::to_string(s.height); // "320×50"
}

bool isRewarded(AdFormat f) {
    return f == AdFormat::Rewarded || f == AdFormat::RewardedInterstitial;
}

} // namespace

AdNetwork::AdNetwork(Engine& engine, AdNetworkSettings s)
    : settings(std::move(s)), engine_(engine) {}

AdNetwork::~AdNetwork() = default;

// Unscaled time keeps load delays and countdowns running while the game is paused with a time
// scale of 0.
double AdNetwork::now() const {
    return engine_.time().unscaledTime;
}

// Without mainThreadEvents the handler runs inside the caller, and may call back into the network
// before the caller has finished. Methods here therefore bring their own state up to date before
// they raise an event.
void AdNetwork::raise(std::function<void()> event) {
    if (!event) return;
    if (mainThreadEvents)
        post(std::move(event));
    else
        event();
}

// The mutex covers queue_ alone. timers_ is used without it, so after() belongs on the thread that
// runs tick().
void AdNetwork::post(std::function<void()> event) {
    std::lock_guard lock(queueMutex_);
    queue_.push_back(std::move(event));
}

// A negative delay counts as 0. The running number settles the order of timers due at the same
// moment.
void AdNetwork::after(double seconds, std::function<void()> fn) {
    timers_.push_back({now() + std::max(0.0, seconds), timerOrder_++, std::move(fn)});
}

void AdNetwork::tick() {
    // Timers due now, in the order they were set; a timer may set new ones.
    std::vector<Timer> due;
    const double t = now();
    // The due timers are taken out before one of them runs, so a callback can add to timers_
    // without upsetting the loop; what it adds waits for the next tick, even with no delay. The
    // 1e-9 absorbs rounding in the times.
    auto split = std::stable_partition(timers_.begin(), timers_.end(),
                                       [t](const Timer& x) { return x.due > t + 1e-9; });
    due.assign(std::make_move_iterator(split), std::make_move_iterator(timers_.end()));
    timers_.erase(split, timers_.end());
    // The due time comes first and the order of setting only breaks ties: a timer due at 0.5 s
    // runs before one due at 1.0 s that was set earlier.
    std::sort(due.begin(), due.end(), [](const Timer& a, const Timer& b) {
        return a.due != b.due ? a.due < b.due : a.order < b.order;
    });
    for (Timer& x : due)
        x.fn();

    // The back key (Escape on a desktop) closes a full-screen advertisement once its close
    // button shows, as phone advertising kits do; the key stays the advertisement's.
    if (showing_ && backPressed()) {
        SceneObject* button = showing_->closeButton.get();
        if (button && button->activeInHierarchy()) close();
    }
    // Done before the queue is emptied, so a reward or a closing that falls due here is delivered
    // in this same tick.
    updateCountdown();
    updateCoveredEdges();

    // Events raised before this point (also by the timers above) run now; events they raise
    // wait for the next frame, so a handler never re-enters the queue. Most frames raise none,
    // and then no queue is made for them.
    {
        std::lock_guard lock(queueMutex_);
        if (queue_.empty()) return;
    }
    std::deque<std::function<void()>> events;
    {
        // The lock is given up before the handlers run, because a handler may reach post(), which
        // takes it again.
        std::lock_guard lock(queueMutex_);
        events.swap(queue_);
    }
    for (auto& e : events)
        e();
}

// A value in the settings overrides the real state of the network, in both directions.
bool AdNetwork::reachable() const {
    return settings.reachable ? *settings.reachable : platformNetworkReachable();
}

// The first check that applies decides the error. No fill is passed out separately because the
// formats report it differently: loadBanner() turns it into error 3, while loadFullScreen() hands
// over neither an advertisement nor an error.
std::optional<AdError> AdNetwork::loadFailure(const std::string& adUnitId, bool& noFill) const {
    noFill = false;
    if (settings.network == AdNetworkSettings::Network::None)
        return AdError{0, "No ad network: advertising is off (--ads none)."};
    if (!reachable()) return AdError{2, "Network error: no network connection."};
    if (adUnitId.empty()) return AdError{1, "Invalid request: the ad unit id is empty."};
    if (settings.loadError)
        return AdError{0, "Internal error: the test network fails every load "
                          "(--ads-fault load-error)."};
    noFill = settings.noFill;
    return std::nullopt;
}

// ---------------------------------------------------------------- banners

void AdNetwork::loadBanner(BannerView& view) {
    // Numbers the loads of this view. If load 2 starts while load 1 still waits, the timer of load
    // 1 finds serial 2 and gives up, so only the latest load reports.
    const unsigned serial = ++view.loadSerial_;
    view.state_ = BannerView::State::Loading;
    view.hidden_ = false;
    view.impressionRecorded_ = false;
    bannerChanged(view);
    // The timer holds the view weakly: a banner the game lets go of during the delay is not kept
    // alive for its result.
    std::weak_ptr<BannerView> weak = view.weak_from_this();
    after(settings.loadDelay, [this, weak, serial] {
        auto v = weak.lock();
        if (!v || v->loadSerial_ != serial || v->isDestroyed()) return;
        bool noFill = false;
        std::optional<AdError> error = loadFailure(v->adUnitId_, noFill);
        if (!error && noFill) error = AdError{3, "No fill."};
        if (error) {
            v->state_ = BannerView::State::Failed;
            bannerChanged(*v);
            raise([weak, e = *error] {
                if (auto b = weak.lock(); b && b->onAdLoadFailed) b->onAdLoadFailed(e);
            });
            return;
        }
        v->state_ = BannerView::State::Loaded;
        // Raised before bannerChanged(), so the game hears that the banner has loaded before it
        // hears of its impression and payment.
        raise([weak] {
            if (auto b = weak.lock(); b && b->onAdLoaded) b->onAdLoaded();
        });
        bannerChanged(*v);
    });
}

// Brings the drawing in line with the view's state. The drawing is made the first time the banner
// is visible and afterwards only switched on and off; position_ and size_ are read here only when
// it is made.
void AdNetwork::bannerChanged(BannerView& view) {
    SceneObject* drawn = view.drawing_.get();
    if (!view.isVisible()) {
        if (drawn) drawn->setActive(false);
        return;
    }
    if (!drawn) {
        // The first child of the layer is the container for banners.
        SceneObject* l = layer()->node().children().front()->object();
        const Vec2 a = anchorOf(view.position_);
        const Vec2 size{static_cast<float>(view.size_.width),
                        static_cast<float>(view.size_.height)};
        drawn = uiObject(engine_, "TestBanner", l, a, size);
        fill(drawn, kInk, true);
        fill(stretched(engine_, "Face", drawn, 2), kTestYellow, false);
        // From 100 units of height the label takes two lines in larger type; a 320×50 banner gets
        // one line at size 20.
        const bool tall = view.size_.height >= 100;
        label(stretched(engine_, "Label", drawn, 4),
              std::string("TEST AD") + (tall ? "\n" : "  ") + sizeText(view.size_),
              tall ? 28.0f : 20.0f, kInk, true);
        std::weak_ptr<BannerView> weak = view.weak_from_this();
        drawn->addComponent<Button>()->addListener([this, weak] {
            auto b = weak.lock();
            // A second overlay would take the place of showing_ and leave the first one's objects
            // on screen with nothing to close them.
            if (!b || !b->isVisible() || showing_) return;
            raise([weak] {
                if (auto v = weak.lock(); v && v->onAdClicked) v->onAdClicked();
            });
            // A click opens the advertiser's page over the game, as a real banner would.
            Showing s;
            // Only `banner` is set and `ad` stays empty. That marks an advertiser page: it has no
            // countdown, a tap on it is no click, and close() reports to the banner.
            s.banner = weak;
            openOverlay(std::move(s), "Test advertiser page", "Close to go back to the game");
            raise([weak] {
                if (auto v = weak.lock(); v && v->onAdFullScreenContentOpened)
                    v->onAdFullScreenContentOpened();
            });
        });
        view.drawing_ = drawn;
    }
    drawn->setActive(true);
    if (!view.impressionRecorded_) {
        // Set before the events, as a handler called at once may lead back into this method.
        // loadBanner() clears it, so an impression counts once per load, however often the banner
        // is hidden and shown.
        view.impressionRecorded_ = true;
        std::weak_ptr<BannerView> weak = view.weak_from_this();
        raise([weak] {
            if (auto b = weak.lock(); b && b->onAdImpressionRecorded) b->onAdImpressionRecorded();
        });
        raise([weak] {
            if (auto b = weak.lock(); b && b->onAdPaid)
                b->onAdPaid(AdValue{kTestImpressionMicros, kTestCurrency});
        });
    }
}

void AdNetwork::bannerGone(BannerView& view) {
    if (SceneObject* o = view.drawing_.get()) engine_.destroy(o);
    // Once this is empty, bannerChanged() builds a new drawing if the view becomes visible again.
    view.drawing_.reset();
}

// ---------------------------------------------------------------- full-screen formats

void AdNetwork::loadFullScreen(AdFormat format, const std::string& adUnitId,
                               FullScreenLoadCallback done) {
    // The advertisement gets the network as a weak pointer, so one the game holds on to does not
    // keep the network alive.
    std::weak_ptr<AdNetwork> self = weak_from_this();
    after(settings.loadDelay, [this, self, format, adUnitId, done = std::move(done)] {
        bool noFill = false;
        std::optional<AdError> error = loadFailure(adUnitId, noFill);
        // Stays null on an error and also on no fill, where `error` is empty too; `done` has to
        // look at the advertisement, not just at the error.
        std::shared_ptr<FullScreenAd> ad;
        if (!error && !noFill)
            ad.reset(new FullScreenAd(self, format, adUnitId,
                                      isRewarded(format) ? kTestReward : AdReward{}));
        raise([done, ad, error] {
            if (done) done(ad, error);
        });
    });
}

// Shows an advertisement at most once. A refusal is reported through onAdFullScreenContentFailed
// and leaves shown_ as it was, so an advertisement refused because another was open can be shown
// later.
void AdNetwork::show(FullScreenAd& ad, std::function<void(const AdReward&)> onReward) {
    std::weak_ptr<FullScreenAd> weak = ad.weak_from_this();
    auto fail = [this, weak](std::string message) {
        raise([weak, e = AdError{0, std::move(message)}] {
            if (auto a = weak.lock(); a && a->onAdFullScreenContentFailed)
                a->onAdFullScreenContentFailed(e);
        });
    };
    if (ad.destroyed_) return fail("The ad was destroyed.");
    if (ad.shown_) return fail("The ad has already been shown.");
    if (showing_) return fail("Another full-screen ad is already showing.");
    if (settings.showFailure)
        return fail("The test network fails every show (--ads-fault show-failure).");
    ad.shown_ = true;
    Showing s;
    // A shared pointer keeps the advertisement alive while it is on screen, even if the game drops
    // its own handle.
    s.ad = ad.shared_from_this();
    s.onReward = std::move(onReward);
    openOverlay(std::move(s), "Test advertisement", adFormatName(ad.format_));
    raise([weak] {
        if (auto a = weak.lock(); a && a->onAdFullScreenContentOpened)
            a->onAdFullScreenContentOpened();
    });
    raise([weak] {
        if (auto a = weak.lock(); a && a->onAdImpressionRecorded) a->onAdImpressionRecorded();
    });
    raise([weak] {
        if (auto a = weak.lock(); a && a->onAdPaid)
            a->onAdPaid(AdValue{kTestImpressionMicros, kTestCurrency});
    });
}

// Draws no inspector: after a tenth of a second `done` gets an error if there is no network,
// otherwise nothing.
void AdNetwork::openInspector(std::function<void(std::optional<AdError>)> done) {
    std::optional<AdError> error;
    if (settings.network == AdNetworkSettings::Network::None)
        error = AdError{0, "No ad network: the ad inspector needs one (--ads none)."};
    after(0.1, [this, done = std::move(done), error] {
        raise([done, error] {
            if (done) done(error);
        });
    });
}

// Works out anew how much of the screen's low and high edge the visible banners cover. On a screen
// 1080 high with no unsafe margins, a strip 150 tall at y 0 gives covered.y = 150; at y 930 it
// gives covered.w = 1080 - 930 = 150. Starting from zero frees an edge once its banner is hidden.
void AdNetwork::updateCoveredEdges() {
    Vec4 covered{0};
    if (SceneObject* l = layer_.get()) {
        const Vec2 screen = engine_.screenSize();
        const Rect safe = engine_.safeRect();
        for (Node* n : l->node().children().front()->children()) {
            SceneObject* b = n->object();
            auto* rect = b->getComponent<ScreenRect>();
            if (!rect || !b->activeInHierarchy()) continue;
            const Rect r = rect->screenRect();
            // A strip along an edge takes that edge; a bigger one (the medium rectangle) lies
            // over the game as its content does.
            if (r.height > kMostOfAnEdge * screen.y) continue;
            // One pixel of slack allows for rounding. A strip that touches neither edge, such as a
            // centred one, covers nothing.
            if (r.y <= safe.y + 1)
                covered.y = std::max(covered.y, r.y + r.height);
            else if (r.y + r.height >= safe.y + safe.height - 1)
                covered.w = std::max(covered.w, screen.y - r.y);
        }
    }
    if (covered != engine_.coveredInsets()) engine_.setCoveredInsets(covered);
}

SceneObject* AdNetwork::layer() {
    if (SceneObject* l = layer_.get()) return l;
    SceneObject* l = engine_.createObject("AdLayer");
    auto* c = l->addComponent<Canvas>();
    // Sizes are density-independent units: a phone held sideways is about 360 of them tall.
    // The whole 640 x 360 stays on screen, so two banners side by side fit also at 4:3.
    c->referenceResolution = {640, 360};
    c->screenMatch = ScreenMatch::Expand;
    c->sortOrder = kLayerSortOrder;
    // Banners first, full-screen advertisements after: one that opens is always on top, also
    // of a banner that loads while it shows.
    stretched(engine_, "Banners", l);
    // Other methods find the containers by place, banners as the first child and full-screen as
    // the last, so a further child must not go at either end.
    stretched(engine_, "FullScreen", l);
    // Without this a change of scene would take a banner or an open advertisement with it.
    engine_.keepAcrossScenes(l);
    layer_ = l;
    return l;
}

// Builds the overlay's objects, then makes `s` the current one. The caller must have checked that
// showing_ is empty. The close button is created last so that it lies above the root, whose own
// button takes the other taps as clicks.
void AdNetwork::openOverlay(Showing s, const std::string& title, const std::string& line) {
    SceneObject* root =
        stretched(engine_, "AdOverlay", layer()->node().children().back()->object());
    fill(root, {0.05f, 0.07f, 0.12f, 0.96f}, true);
    // A tap anywhere on the advertisement but its close button is a click.
    root->addComponent<Button>()->addListener([this] { clicked(); });
    // A card behind the words keeps them readable over whatever the game shows.
    SceneObject* card = uiObject(engine_, "AdCard", root, {0.5f, 0.5f}, {440, 170}, {0, 8});
    Image* cardImage = fill(card, {0.15f, 0.19f, 0.29f, 1}, false);
    cardImage->sprite =
        Asset<Sprite>("RoundedRect", engine_.resources().load<Sprite>("RoundedRect"));
    cardImage->type = ImageType::Sliced;
    SceneObject* badge = uiObject(engine_, "AdBadge", root, {0, 1}, {44, 22}, {12, -12});
    fill(badge, kTestYellow, false);
    label(badge, "Ad", 14, kInk, true);
    label(uiObject(engine_, "AdTitle", root, {0.5f, 0.5f}, {560, 48}, {0, 50}), title, 30,
          {1, 1, 1, 1}, true);
    label(uiObject(engine_, "AdLine", root, {0.5f, 0.5f}, {560, 30}, {0, 10}), line, 18,
          kTestYellow);
    s.countdown = label(uiObject(engine_, "AdCountdown", root, {0.5f, 0.5f}, {560, 30}, {0, -40}),
                        "", 20, {0.85f, 0.88f, 0.95f, 1});
    // A finger's width on any screen (7 mm is about 44 units).
    SceneObject* close = uiObject(engine_, "adClose", root, {1, 1}, {48, 48}, {-10, -10});
    fill(close, {0.92f, 0.93f, 0.96f, 1}, true);
    label(close, "\xC3\x97", 30, kInk, true); // "×"
    close->addComponent<Button>()->addListener([this] { this->close(); });
    s.root = root;
    s.closeButton = close;
    s.startedAt = now();
    showing_ = std::move(s);
    // close() lifts this hold again.
    holdInput(true);
    // Writes the first countdown text at once instead of leaving it blank until the next tick; it
    // needs startedAt and showing_ to be set.
    updateCountdown();
}

void AdNetwork::clicked() {
    if (!showing_ || !showing_->ad) return;
    std::weak_ptr<FullScreenAd> weak = showing_->ad;
    raise([weak] {
        if (auto a = weak.lock(); a && a->onAdClicked) a->onAdClicked();
    });
}

bool AdNetwork::backPressed() const {
    const Input* in = engine_.module<Input>();
    if (!in) return false;
    for (const UiInputEvent& e : in->allUiEvents())
        if (e.kind == UiInputEvent::Kind::KeyDown && (e.key == "escape" || e.key == "ac back"))
            return true;
    return false;
}

// Runs a full-screen advertisement through its stages: the countdown, the end with its reward, and
// the closing. With a countdown of 5 s the reward comes at 5 s and the overlay closes by itself at
// 6 s.
void AdNetwork::updateCountdown() {
    if (!showing_ || !showing_->ad) return;
    Showing& s = *showing_;
    const double left = settings.countdown - (now() - s.startedAt);
    const bool rewarded = isRewarded(s.ad->format_);
    if (left > 1e-9) {
        // Rounded up, so 4.2 s left reads "5 s" and the text does not reach "0 s" while time
        // remains. Taking off 1e-9 keeps a rounding error from turning 3 into 4.
        const int whole = static_cast<int>(std::ceil(left - 1e-9));
        const std::string n = std::to_string(whole) + " s";
        if (Text* t = s.countdown.get()) t->text = (rewarded ? "Reward in " : "Closes in ") + n;
        return;
    }
    // A negative closesAt means the end has not been reached yet, so this part runs once for each
    // overlay.
    if (s.closesAt < 0) {
        s.closesAt = now() + kEndCardSeconds;
        if (Text* t = s.countdown.get()) t->text = rewarded ? "Reward earned" : "Done";
        // This is the one place that grants a reward; an advertisement closed during its countdown
        // earns none.
        if (rewarded && !s.rewardGranted) {
            s.rewardGranted = true;
            // Some networks report a reward again (a retried callback): the game must pay once.
            const int reports = settings.doubleReward ? 2 : 1;
            for (int i = 0; i < reports; ++i)
                raise([onReward = s.onReward, reward = s.ad->reward_] {
                    if (onReward) onReward(reward);
                });
        }
    }
    if (now() >= s.closesAt - 1e-9) close();
}

// Ends the current overlay of either kind, and does nothing when none is open. showing_ is emptied
// and the input released before the closing event is raised, because a handler called at once may
// show the next advertisement: it must find the place free, and its own hold on the input must not
// be lifted afterwards.
void AdNetwork::close() {
    if (!showing_) return;
    Showing s = std::move(*showing_);
    showing_.reset();
    if (SceneObject* root = s.root.get()) engine_.destroy(root);
    holdInput(false);
    if (s.ad) {
        // The handle may be gone by the time the event runs; the event keeps it alive.
        raise([ad = s.ad] {
            if (ad->onAdFullScreenContentClosed) ad->onAdFullScreenContentClosed();
        });
    } else {
        std::weak_ptr<BannerView> weak = s.banner;
        raise([weak] {
            if (auto b = weak.lock(); b && b->onAdFullScreenContentClosed)
                b->onAdFullScreenContentClosed();
        });
    }
}

// An engine without an Input module has nothing to hold.
void AdNetwork::holdInput(bool held) {
    if (Input* in = engine_.module<Input>()) in->setHeldByOverlay(held);
}

} // namespace platform
