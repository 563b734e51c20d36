/*
 * Carries one ride from its start to its result. start resets the ride and sets the repeating melt
 * going; update redraws the figures, handles the help card and the pause, and tests the sales
 * count; fixedUpdate blinks the alerts. A ride ends once, either by the completion in update or by
 * LevelFail: both test the two result flags first, add the ride's sale to the total money, and
 * call endHolds so that the clock runs for the delayed calls that follow. The help card and the
 * pause both hold the level through the one engine time scale.
 */
#include "level/GameManager.h"

#include "ads/AdsController_Single.h"
#include "common/PrefKeys.h"
#include "common/Saturating.h"
#include "common/Stars.h"
#include "common/StoreLinks.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/core/KeyValueStore.h"
#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene/SceneManager.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "vehicle/CarControllerV2.h"
#include "vehicle/HoldButton.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdint>
#include <limits>
#include <optional>

using namespace platform;

namespace {

// An unset or vanished reference is skipped, here and in the helpers below, so a scene may lack a
// panel or a text without each caller testing for it.
void show(const Ref<SceneObject>& o, bool on) {
    if (SceneObject* p = o.get()) p->setActive(on);
}
template <class T> void enable(const Ref<T>& c, bool on) {
    if (T* p = c.get()) p->setEnabled(on);
}
// A missing component counts as off, so a scene without the cooling sign can still raise the
// freeze alert.
template <class T> bool isOn(const Ref<T>& c) {
    T* p = c.get();
    return p && p->enabled();
}
void setText(const Ref<Text>& t, const std::string& s) {
    if (Text* p = t.get()) p->text = s;
}
// A HUD figure, set every frame: "95%", "2/5". Written into a buffer, with no strings made.
void setFigure(const Ref<Text>& t, int value, char mark, std::optional<int> after = {}) {
    Text* p = t.get();
    if (!p) return;
    // A 32-bit int takes at most 11 characters, so the first number fits its 12, and the mark with
    // a second number makes 23 at the longest, well inside the 32.
    char buf[32];
    char* end = std::to_chars(buf, buf + 12, value).ptr;
    *end++ = mark;
    if (after) end = std::to_chars(end, buf + sizeof buf, *after).ptr;
    p->text.assign(buf, end);
}

} // namespace

// The names passed as strings to invoke, invokeEvery and cancelInvoke are among the methods
// registered here; renaming one means changing its strings too.
void GameManager::describe(TypeInfo<GameManager>& t) {
    using G = GameManager;
    t.CC_FIELD(G, ColdLevel)
        .CC_FIELD(G, LCParent)
        .CC_FIELD(G, LFParent)
        .CC_FIELD(G, PParent)
        .CC_FIELD(G, inGameHUD)
        .CC_FIELD(G, TaskBG)
        .CC_FIELD(G, CoolBar)
        .CC_FIELD(G, FreezeNow)
        .CC_FIELD(G, CoolingDown)
        .CC_FIELD(G, ColdLevelText)
        .CC_FIELD(G, SalesText)
        .CC_FIELD(G, TaskText)
        .CC_FIELD(G, AlertText)
        .CC_FIELD(G, CurrentLevel)
        .CC_FIELD(G, TargetSale)
        .CC_FIELD(G, SalesFinihed)
        .CC_FIELD(G, LevelCompleted)
        .CC_FIELD(G, LevelFailed)
        .CC_FIELD(G, LCMoney)
        .CC_FIELD(G, LCTotalSales)
        .CC_FIELD(G, LFMoney)
        .CC_FIELD(G, LFTotalSales)
        .CC_FIELD(G, JackDress)
        .CC_FIELD(G, JackCap)
        .CC_FIELD(G, JacKDressMat)
        .CC_FIELD(G, JackCapMat)
        .CC_FIELD(G, FrontParts)
        .CC_FIELD(G, BodyParts)
        .CC_FIELD(G, LCAudio)
        .CC_FIELD(G, BgSource)
        .CC_FIELD(G, CoolingFactor)
        .CC_FIELD(G, increment)
        .CC_FIELD(G, alpha)
        .CC_FIELD(G, HelpBG)
        .CC_FIELD(G, LCNext)
        .CC_FIELD(G, LCHome)
        .CC_FIELD(G, LCmGames)
        .CC_FIELD(G, ondra2)
        .CC_FIELD(G, LFRetry)
        .CC_FIELD(G, LFHome)
        .CC_FIELD(G, LFmGames)
        .CC_FIELD(G, PResume)
        .CC_FIELD(G, PHome)
        .CC_FIELD(G, PStore)
        .CC_FIELD(G, PSettings)
        .CC_FIELD(G, PRestart)
        .CC_FIELD(G, PMgames)
        .CC_FIELD(G, PSound)
        .CC_FIELD(G, PauseHUD)
        .CC_FIELD(G, CoolBarFrame)
        .CC_FIELD(G, DollerBG)
        .CC_FIELD(G, TimerBG)
        .CC_FIELD(G, LCBG)
        .CC_FIELD(G, LFBG)
        .CC_FIELD(G, PBG)
        .CC_FIELD(G, StartBtn)
        .CC_FIELD(G, LCStars)
        .CC_FIELD(G, StarsEarned)
        .CC_METHOD(G, AssignCurrentLevel)
        .CC_METHOD(G, HeatEffect)
        .CC_METHOD(G, HideTask)
        .CC_METHOD(G, LevelComplet)
        .CC_METHOD(G, LevelFail)
        .CC_METHOD(G, ShowLCAd)
        .CC_METHOD(G, ShowLFAd)
        .CC_METHOD(G, CallThePause)
        .CC_METHOD(G, PauseGame)
        .CC_METHOD(G, _PResume)
        .CC_METHOD(G, _PHome)
        .CC_METHOD(G, _PSetting)
        .CC_METHOD(G, _PRestart)
        .CC_METHOD(G, _PMGames)
        .CC_METHOD(G, _PStore)
        .CC_METHOD(G, _LCNext)
        .CC_METHOD(G, _LCHome)
        .CC_METHOD(G, _LCmGames)
        .CC_METHOD(G, _Ondra2)
        .CC_METHOD(G, _LFRetry)
        .CC_METHOD(G, _LFHome)
        .CC_METHOD(G, _LFMoreGames);
}

// ---------------------------------------------------------------- start-up

void GameManager::AssignCurrentLevel() {
    // Level scenes are "Level" + the number; anything after the digits is ignored.
    const std::string& scene = engine().scenes().activeSceneName();
    // Digits are read from index 5, just past "Level": "Level12" gives 1, then 12. A shorter name
    // such as "Menu" gives 0. The sum is 64 bits wide and capped after each digit, so a long run
    // of digits stops at the largest int and cannot overflow.
    int64_t n = 0;
    for (size_t i = 5; i < scene.size() && std::isdigit(static_cast<unsigned char>(scene[i])); ++i)
        n = std::min<int64_t>(n * 10 + (scene[i] - '0'), std::numeric_limits<int>::max());
    CurrentLevel = static_cast<int>(n);
    engine().prefs().setInt(PrefKeys::Level, CurrentLevel);
    Log::info("Cur Level Is _" + std::to_string(CurrentLevel));
}

void GameManager::start() {
    KeyValueStore& prefs = engine().prefs();
    AssignCurrentLevel();
    // A missing choice is written back as bicycle 1, so later readers of the key find a real
    // number.
    if (prefs.getInt(PrefKeys::SelectedCycle) == 0) prefs.setInt(PrefKeys::SelectedCycle, 1);
    // Out of range would read past the five-entry tables: ride bicycle 1 instead.
    const int selected = prefs.getInt(PrefKeys::SelectedCycle);
    // The stored choice counts from 1 and the tables from 0: 3 becomes index 2, while a negative
    // or too large number becomes index 0. The tables filled by the scene may still be shorter,
    // hence the size tests below.
    cycle_ = selected >= 1 && selected <= kBicycleCount ? selected - 1 : 0;

    if (auto* r = JackDress.get(); r && cycle_ < static_cast<int>(JacKDressMat.size()))
        r->material(0) = JacKDressMat[cycle_];
    if (auto* r = JackCap.get(); r && cycle_ < static_cast<int>(JackCapMat.size()))
        r->material(0) = JackCapMat[cycle_];
    for (auto& o : BodyParts)
        show(o, false);
    for (auto& o : FrontParts)
        show(o, false);
    if (cycle_ < static_cast<int>(FrontParts.size())) show(FrontParts[cycle_], true);
    if (cycle_ < static_cast<int>(BodyParts.size())) show(BodyParts[cycle_], true);

    // The day's sale belongs to this ride alone. Left over from the last one, it would be paid
    // into the total a second time at the result.
    prefs.setInt(PrefKeys::TodaySale, 0);

    auto findPanel = [this](const char* name) {
        SceneObject* o = engine().find(name);
        if (!o)
            Log::error(std::string("GameManager: the level has no active object named ") + name);
        return Ref<SceneObject>(o);
    };
    // The search finds active objects only, so the panels must be looked up before they are hidden
    // further down.
    inGameHUD = findPanel("inGame");
    LCParent = findPanel("LCParent");
    LFParent = findPanel("LFParent");

    // The scene may have been entered with the clock stopped. This has to come before the help
    // card's hold below, which sets the scale to 0 again.
    engine().setTimeScale(1);
    LevelCompleted = false;
    LevelFailed = false;
    ColdLevel = 100;

    // A missing, zero or negative entry falls back to 0.4 seconds. At that pace the 100 points
    // last about 40 seconds without cooling.
    const float period =
        cycle_ < static_cast<int>(CoolingFactor.size()) && CoolingFactor[cycle_] > 0
            ? CoolingFactor[cycle_]
            : 0.4f;
    engine().invokeEvery(*this, "HeatEffect", 1, period);

    setText(TaskText, "Sell " + std::to_string(TargetSale) +
                          (CurrentLevel == 1 ? " Ice Cream" : " Ice Creams"));
    engine().invoke(*this, "HideTask", 5);

    show(PParent, false);
    show(LCParent, false);
    show(LFParent, false);
    Image* help = HelpBG.get();
    if (CurrentLevel != 1 && help) help->object()->setActive(false);
    // A player reading how to play loses nothing: the clock, the melting and the customers
    // wait for the card to go.
    helpHolding_ = CurrentLevel == 1 && help && help->isActiveAndEnabled();
    if (helpHolding_) engine().setTimeScale(0);
}

// Answers true only on the frame that takes the card away, which lets update keep that same key
// press from also opening the pause.
bool GameManager::dismissHelp(const Input& input) {
    if (!helpHolding_) return false;
    // A tap anywhere, any key, or a ride control held by whatever presses it (the autopilot
    // presses them directly).
    const auto& events = input.uiEvents();
    const bool key = std::any_of(events.begin(), events.end(), [](const UiInputEvent& e) {
        return e.kind == UiInputEvent::Kind::KeyDown;
    });
    bool rideControl = false;
    if (CarControllerV2* car = CarControllerV2::insctance.get())
        for (const Ref<HoldButton>* b : {&car->gasPedal, &car->brakePedal, &car->leftArrow,
                                         &car->rightArrow, &car->handBrakeGui})
            if (HoldButton* h = b->get(); h && h->IsHeld()) rideControl = true;
    if (!key && !rideControl && !input.pointerPressedThisFrame()) return false;
    helpHolding_ = false;
    enable(HelpBG, false);
    // With the pause panel up the clock stays stopped, and resuming starts it again.
    if (!paused()) engine().setTimeScale(1);
    return true;
}

// Runs once per melting period and takes one point, stopping at the floor, so the percentage never
// goes negative through melting.
void GameManager::HeatEffect() {
    if (ColdLevel > kDecayFloor) --ColdLevel;
}

void GameManager::HideTask() {
    enable(TaskText, false);
    enable(TaskBG, false);
}

// ---------------------------------------------------------------- every frame and step

void GameManager::update() {
    // The bar wants a fraction: a coldness of 45 fills 0.45 of it.
    if (Image* bar = CoolBar.get()) bar->setFillAmount(ColdLevel / 100.0f);
    setFigure(ColdLevelText, ColdLevel, '%');
    setFigure(SalesText, SalesFinihed, '/', TargetSale);

    // At exactly 50 the alert keeps whatever state it had.
    const bool cooling = isOn(CoolingDown);
    if (ColdLevel < 50 && !cooling) enable(FreezeNow, true);
    if (ColdLevel > 50 || cooling) enable(FreezeNow, false);

    Input* input = engine().module<Input>();
    const bool dismissed = input && dismissHelp(*input);
    if (input && !helpHolding_ && input->pointerPressedThisFrame() && CurrentLevel == 1)
        enable(HelpBG, false);

    // Escape (and a phone's back key) or a controller's Start pauses and resumes on a desktop;
    // B backs out of the pause. A controller plugged in or pulled out pauses: the rider was
    // steering with it, or is about to. The key that takes the help card away does only that.
    if (input && !dismissed) {
        const bool toggle = input->keyPressed("escape") || input->keyPressed("pad start");
        // Pausing is open only while no panel or result is up. The tests below run in one chain,
        // so a press that resumes cannot pause again in the same frame.
        const bool running = !paused() && !LevelCompleted && !LevelFailed;
        if (paused() && (toggle || input->keyPressed("pad b")))
            _PResume();
        else if (running && input->controllerChangedThisFrame())
            onApplicationPause(true); // at once, as a window that lost focus
        else if (running && toggle)
            PauseGame();
    }

    // The count may pass the target, so this is not a test for equality. LevelCompleted, set
    // below, keeps the block from running again on the next frame and paying twice.
    if (SalesFinihed >= TargetSale && !LevelCompleted && !LevelFailed) {
        KeyValueStore& prefs = engine().prefs();
        setText(LCTotalSales, "Total Sale  : " + std::to_string(SalesFinihed));
        setText(LCMoney, "Money Earned  : " + std::to_string(prefs.getInt(PrefKeys::TodaySale)));
        {
            // The pay and the next level are saved as one: a kill in between must not leave
            // the money counted and the level still locked.
            KeyValueStore::Batch together(prefs);
            addTodaySaleToTotal();
            earnStars();
            // A count never written is 1, as the level grid reads it: level 1 is always open.
            const int unlocked = std::max(prefs.getInt(PrefKeys::TotalUnlockedlevels), 1);
            // Only the newest open level opens another: with 3 unlocked, finishing level 3 gives
            // 4, while replaying level 2 leaves 3.
            if (CurrentLevel >= unlocked)
                prefs.setInt(PrefKeys::TotalUnlockedlevels, saturatingAdd(unlocked, 1));
        }
        LevelCompleted = true;
        // Must precede the delayed call below: with the clock still stopped by a pause, its 2
        // seconds would not pass.
        endHolds();
        hideControls();
        if (auto* body = getComponent<Rigidbody>()) body->setVelocity(Vec3(0));
        engine().invoke(*this, "LevelComplet", 2);
    }
}

// Moves the shared alpha by half a unit per second, so the way from 0.3 to 1.0 takes 1.4 seconds.
// The direction is set from the side that was overrun, not flipped, because alerts with different
// limits share it: an alpha of 0.95 left by an image is above the text's 0.8 and simply falls
// until it is back in range.
float GameManager::nextAlpha(float low, float high, float step) {
    alpha += increment ? 0.5f * step : -0.5f * step;
    if (alpha < low || alpha > high) increment = alpha < low;
    return alpha;
}

// Only an enabled alert moves the shared alpha, so a hidden one does not disturb the others. With
// two showing, the alpha advances twice per step.
void GameManager::blink(Text* text, float low, float high, float step) {
    if (!text || !text->enabled()) return;
    text->color.a = alpha;
    nextAlpha(low, high, step);
}

void GameManager::blink(Image* image, float low, float high, float step) {
    if (!image || !image->enabled()) return;
    image->color.a = alpha;
    nextAlpha(low, high, step);
}

void GameManager::fixedUpdate() {
    const float step = engine().time().fixedDeltaTime;
    blink(AlertText.get(), 0.5f, 0.8f, step);
    blink(FreezeNow.get(), 0.3f, 1.0f, step);
    blink(CoolingDown.get(), 0.3f, 1.0f, step);
}

// ---------------------------------------------------------------- results

void GameManager::hideControls() {
    if (CarControllerV2* car = CarControllerV2::insctance.get()) car->HideControlls();
}

// Rates the ride from its pay and its number of sales, and stores the stars only when they beat
// the level's best, so a poorer replay takes nothing away. A scene without a level number keeps no
// record.
void GameManager::earnStars() {
    KeyValueStore& prefs = engine().prefs();
    StarsEarned = Stars::forSale(prefs.getInt(PrefKeys::TodaySale), SalesFinihed);
    const std::string best = Stars::bestKey(CurrentLevel);
    if (CurrentLevel >= 1 && StarsEarned > prefs.getInt(best)) prefs.setInt(best, StarsEarned);
    // Stars light from the left: with 2 earned, entries 0 and 1 are lit and entry 2 is not.
    for (size_t i = 0; i < LCStars.size(); ++i)
        if (Image* star = LCStars[i].get())
            star->color = static_cast<int>(i) < StarsEarned ? Stars::kEarned : Stars::kNotEarned;
}

// The day's sale is not cleared here, so a second call would pay it again. The callers' result
// flags hold it to one call per ride; the sum stops at the int limit and does not wrap.
void GameManager::addTodaySaleToTotal() {
    KeyValueStore& prefs = engine().prefs();
    prefs.setInt(PrefKeys::TotalMoney, saturatingAdd(prefs.getInt(PrefKeys::TotalMoney),
                                                     prefs.getInt(PrefKeys::TodaySale)));
}

void GameManager::playResultSound() {
    if (!LCAudio) return;
    if (auto* audio = AudioModule::of(engine())) audio->playFlat(LCAudio.shared(), 1);
}

// Comes 2 seconds after the target is met. Money, stars and the unlocked level are stored by then,
// so leaving during the wait loses nothing.
void GameManager::LevelComplet() {
    hideControls();
    show(LCParent, true);
    playResultSound();
    if (AudioSource* bg = BgSource.get()) {
        bg->setClip("LEVEL UP1_LOOP");
        bg->play();
    }
    engine().invoke(*this, "ShowLCAd", 0.85f);
    show(inGameHUD, false);
    engine().setTimeScale(1);
}

// The guard also covers the 2 seconds between the last sale and the complete panel: a clock
// running out then cannot turn a won level into a failed one, nor pay the sale twice.
void GameManager::LevelFail() {
    if (LevelCompleted || LevelFailed) return;
    KeyValueStore& prefs = engine().prefs();
    playResultSound();
    hideControls();
    show(inGameHUD, false);
    setText(LFTotalSales, "Total Sale  : " + std::to_string(SalesFinihed));
    setText(LFMoney, "Money Earned  : " + std::to_string(prefs.getInt(PrefKeys::TodaySale)));
    addTodaySaleToTotal();
    if (AudioSource* bg = BgSource.get()) {
        bg->setClip("FAIL _NOLOOP");
        bg->play();
        bg->loop = false;
    }
    LevelFailed = true;
    endHolds();
    show(LFParent, true);
    engine().invoke(*this, "ShowLFAd", 0.85f);
}

void GameManager::ShowLCAd() {
    if (AdsController_Single* ads = AdsController_Single::instance.get()) ads->ShowInterstitialAd();
}

void GameManager::ShowLFAd() {
    if (AdsController_Single* ads = AdsController_Single::instance.get()) ads->ShowInterstitialAd();
}

// ---------------------------------------------------------------- pause

bool GameManager::paused() const {
    // The panel's own active flag is the pause state; no separate flag has to be kept in step. It
    // reads true as soon as the panel opens, before the clock stops.
    SceneObject* p = PParent.get();
    return p && p->activeSelf();
}

void GameManager::endHolds() {
    if (helpHolding_) {
        helpHolding_ = false;
        enable(HelpBG, false);
    }
    // A pause pressed just before the result would leave its panel under the result's with
    // the clock stopped, and the result's advertisement waiting for ever.
    engine().cancelInvoke(*this, "CallThePause");
    show(PParent, false);
    engine().setTimeScale(1);
}

// The panel opens at once and the clock stops 0.2 seconds later, so whatever ends the pause in
// between must also cancel CallThePause.
void GameManager::PauseGame() {
    if (LevelCompleted || LevelFailed) return; // a result has taken the screen
    show(inGameHUD, false);
    show(PParent, true);
    engine().invoke(*this, "CallThePause", 0.2f);
}

void GameManager::CallThePause() {
    engine().setTimeScale(0);
}

void GameManager::onApplicationPause(bool appPaused) {
    // Leaving the game mid-ride must not cost the player the clock. The short delay of the
    // pause button is for its press to show; a window that lost focus stops at once.
    if (!appPaused || LevelCompleted || LevelFailed || paused()) return;
    // PauseGame schedules the delayed stop, which is withdrawn and made directly. Coming back to
    // the game does not resume it: the panel stays until the player leaves it.
    PauseGame();
    engine().cancelInvoke(*this, "CallThePause");
    CallThePause();
}

void GameManager::_PResume() {
    // A resume within 0.2 seconds of the pause would otherwise be followed by the late stop,
    // freezing the level with no panel to lift it.
    engine().cancelInvoke(*this, "CallThePause");
    engine().setTimeScale(1);
    show(inGameHUD, true);
    show(PParent, false);
}

// ---------------------------------------------------------------- panel buttons

void GameManager::loadScene(const std::string& name) {
    // Buttons on the pause panel are pressed with the clock at 0, so it is started again before
    // the next scene takes over.
    engine().setTimeScale(1);
    engine().scenes().loadScene(name);
}

// Leaving from the pause does not go through a result, so the sales of the unfinished ride are not
// added to the total money.
void GameManager::_PHome() {
    loadScene("Menu");
}

void GameManager::_PStore() {
    loadScene("Store");
}

void GameManager::_PSetting() {
    loadScene("Settings");
}

// Loads the same level afresh; its start sets the day's sale to 0, so the abandoned ride pays
// nothing.
void GameManager::_PRestart() {
    loadScene(engine().scenes().activeSceneName());
}

void GameManager::_PMGames() {
    Log::info("mg");
    engine().openUrl(StoreLinks::DeveloperPage);
}

void GameManager::_LCNext() {
    loadScene("VehicleSel");
}

void GameManager::_LCHome() {
    loadScene("Menu");
}

void GameManager::_LCmGames() {
    Log::info("MG");
    engine().openUrl(StoreLinks::DeveloperPage);
}

void GameManager::_Ondra2() {
    engine().openUrl(StoreLinks::SequelPage);
}

void GameManager::_LFRetry() {
    Log::info("Retry");
    // The failed panel runs at time scale 1 already; the next level's start sets it anyway.
    engine().scenes().loadScene(engine().scenes().activeSceneName());
}

void GameManager::_LFHome() {
    loadScene("Menu");
}

void GameManager::_LFMoreGames() {
    Log::info("MG");
    engine().openUrl(StoreLinks::DeveloperPage);
}
