/*
 * Holds a table of named screen states, each with a scene test and a function that brings it up,
 * plus the screen shapes and press rules for layout checks. An installed state counts frames and
 * is applied once. Level states act through the scene's GameManager, the price state through its
 * VehicleSel and the advertisement states through the engine's AdSdk module; each skips that step
 * when it finds none.
 */
#include "game/LayoutStates.h"

#include "common/PrefKeys.h"
#include "common/Scenes.h"
#include "frontend/LevelSelection.h"
#include "frontend/SoundOnOff.h"
#include "frontend/VehicleSel.h"
#include "level/GameManager.h"
#include "platform/adsdk/AdSdk.h"
#include "platform/core/Engine.h"
#include "platform/core/KeyValueStore.h"
#include "platform/core/Module.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

#include <climits>
#include <memory>

using namespace platform;

namespace {

bool anyScene(const std::string&) {
    return true;
}

bool vehicleSel(const std::string& scene) {
    return scene == "VehicleSel";
}

// Returns the first match in the engine's object order. Objects inactive in the hierarchy are
// passed over, so null can also mean that the component is there but switched off.
template <class T> T* findComponent(Engine& engine) {
    for (const auto& o : engine.objects())
        if (o && o->activeInHierarchy())
            if (T* t = o->getComponent<T>()) return t;
    return nullptr;
}

void withLevel(Engine& engine, void (*fn)(GameManager&)) {
    if (GameManager* gm = findComponent<GameManager>(engine)) fn(*gm);
}

// Level 1 opens with its help card; a first touch puts it away.
void putHelpAway(GameManager& gm) {
    if (Image* help = gm.HelpBG.get()) help->setEnabled(false);
}

// Advertisements the state put up; the SDK holds only weak references.
std::vector<std::shared_ptr<BannerView>> g_banners;
std::shared_ptr<FullScreenAd> g_fullScreen;

// The settings are changed before the caller starts a load, so that loading does not use up the
// frames before the screen is read.
AdSdk* quickAds(Engine& engine) {
    AdSdk* sdk = engine.module<AdSdk>();
    if (!sdk) return nullptr;
    sdk->settings().reachable = true;
    sdk->settings().loadDelay = 0;
    return sdk;
}

void showBanners(Engine& engine) {
    AdSdk* sdk = quickAds(engine);
    if (!sdk) return;
    // The game's two banners, where the start-up scene puts them.
    g_banners.clear();
    for (AdPosition p : {AdPosition::TopLeft, AdPosition::TopRight}) {
        g_banners.push_back(sdk->createBannerView("layout/banner", kBannerSize, p));
        g_banners.back()->loadAd({});
    }
}

void showFullScreen(Engine& engine) {
    AdSdk* sdk = quickAds(engine);
    if (!sdk) return;
    sdk->load(AdFormat::Interstitial, "layout/interstitial", {},
              [](std::shared_ptr<FullScreenAd> ad, std::optional<AdError>) {
                  // Stored before it is shown, so that it outlives this callback's own pointer. A
                  // null result also replaces the earlier advertisement, but shows nothing.
                  g_fullScreen = ad;
                  if (ad) ad->show();
              });
}

const std::vector<LayoutState> kStates = {
    {"", anyScene, [](Engine&) {}},
    {"play", isLevelScene, [](Engine& e) { withLevel(e, putHelpAway); }},
    // The ride controls the other way round (the setting takes from the next frame).
    {"left-handed", isLevelScene,
     [](Engine& e) {
         e.prefs().setInt(PrefKeys::LeftHanded, 1);
         withLevel(e, putHelpAway);
     }},
    {"pause", isLevelScene,
     [](Engine& e) { withLevel(e, [](GameManager& gm) { gm.PauseGame(); }); }},
    {"complete", isLevelScene,
     [](Engine& e) { withLevel(e, [](GameManager& gm) { gm.LevelComplet(); }); }},
    {"failed", isLevelScene,
     [](Engine& e) { withLevel(e, [](GameManager& gm) { gm.LevelFail(); }); }},
    // The longest price a bicycle could carry.
    {"price", vehicleSel,
     [](Engine& e) {
         // With a 32-bit int the label reads "Cost :$2147483647", ten digits; only the text
         // changes, not a price.
         if (VehicleSel* v = findComponent<VehicleSel>(e))
             if (Text* t = v->PriceLable.get()) t->text = "Cost :$" + std::to_string(INT_MAX);
     }},
    {"banners", anyScene, showBanners},
    {"interstitial", anyScene, showFullScreen},
};

} // namespace

const std::vector<ScreenShape>& layoutShapes() {
    // Shapes that stop at the height get zero insets and a dpi of 0. The last one loses 100 pixels
    // on the left, so 2300 of its 2400 stay clear.
    static const std::vector<ScreenShape> shapes = {
        {"1280x720", 1280, 720},
        {"1920x1080", 1920, 1080},
        {"2340x1080", 2340, 1080},
        {"2400x1080", 2400, 1080},
        {"2560x1600", 2560, 1600},
        {"2048x1536", 2048, 1536},
        {"960x720", 960, 720},
        // A 6.5" 20:9 phone (about 400 dpi) whose camera cut-out takes 100 pixels on the left.
        {"2400x1080 cut-out left", 2400, 1080, {100, 0, 0, 0}, 400},
    };
    return shapes;
}

const std::vector<LayoutState>& layoutStates() {
    return kStates;
}

// Names match exactly, and an empty name finds the first entry, not null. The pointer leads into
// the constant table, so callers may keep it.
const LayoutState* findLayoutState(const std::string& name) {
    for (const LayoutState& s : kStates)
        if (s.name == name) return &s;
    return nullptr;
}

namespace {

class LayoutStateModule : public Module {
public:
    explicit LayoutStateModule(const LayoutState& state) : state_(state) {}
    void endFrame(Engine& engine) override {
        // Testing for equality applies the state only once: the count reaches 10 at the end of the
        // tenth frame, then passes it.
        if (++frames_ == kLayoutSettleFrames) state_.apply(engine);
    }

private:
    // A reference, not a copy: the state passed in must outlive the module, as the table's entries
    // do.
    const LayoutState& state_;
    int frames_ = 0;
};

} // namespace

void installLayoutState(Engine& engine, const LayoutState& state) {
    engine.addModule<LayoutStateModule>(state);
}

LayoutRules gameLayoutRules(const ScreenShape& shape) {
    LayoutRules rules;
    rules.dpi = shape.dpi;
    // A sound switch counts by its component. Any other object needs an Image that is itself
    // listed in some level grid, so every object is searched for grids; having an Image is not
    // enough.
    rules.pressable = [](SceneObject& o) {
        if (o.getComponent<SoundOnOff>()) return true;
        Image* image = o.getComponent<Image>();
        if (!image) return false;
        for (const auto& s : o.engine().objects())
            if (auto* grid = s ? s->getComponent<LevelSelection>() : nullptr)
                for (const auto& level : grid->Level)
                    if (level.get() == image) return true;
        return false;
    };
    return rules;
}
