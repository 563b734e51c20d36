#pragma once

#include "common/Bicycles.h"
#include "platform/audio/AudioClip.h"
#include "platform/core/Ref.h"
#include "platform/core/Resources.h"
#include "platform/core/SceneObject.h"
#include "platform/core/TypeInfo.h"
#include "platform/render/Material.h"

#include <string>
#include <vector>

namespace platform {
class Input;
class AudioSource;
class Image;
class MeshRenderer;
class Text;
} // namespace platform

// Runs one level on the rider's vehicle object: dresses the rider for the chosen bicycle,
// shows the sales task, decays the ice cream's coldness, keeps the heads-up display, detects
// the sales target, and opens the level-complete, level-failed and pause panels. Its siblings
// `Collisions` (deliveries, cool zones) and `TimeManager` (which sends "LevelFail") share the
// object.
class GameManager : public platform::Behaviour {
public:
    template <class T> using Ref = platform::Ref<T>;
    using Image = platform::Image;
    using Text = platform::Text;
    using Object = platform::SceneObject;

    int ColdLevel = 100;            // percent, 0..100
    Ref<Object> LCParent, LFParent; // found by name at start
    Ref<Object> PParent;            // pause panel
    Ref<Object> inGameHUD;          // found by name ("inGame") at start
    Ref<Image> TaskBG;
    Ref<Image> CoolBar; // filled; fill = ColdLevel / 100
    Ref<Image> FreezeNow;
    Ref<Image> CoolingDown; // switched by Collisions
    Ref<Text> ColdLevelText, SalesText, TaskText;
    Ref<Text> AlertText; // blinks whenever the scene has it enabled
    int CurrentLevel = 0;
    int TargetSale = 0; // deliveries that complete the level
    int SalesFinihed = 0;
    bool LevelCompleted = false, LevelFailed = false;
    Ref<Text> LCMoney, LCTotalSales;
    Ref<Text> LFMoney, LFTotalSales;
    Ref<platform::MeshRenderer> JackDress, JackCap;
    std::vector<platform::Material> JacKDressMat, JackCapMat; // per bicycle 1..5
    std::vector<Ref<Object>> FrontParts, BodyParts;           // per bicycle 1..5
    platform::Asset<platform::AudioClip> LCAudio;
    Ref<platform::AudioSource> BgSource;
    // Seconds between coldness points lost, per bicycle 1..5.
    std::vector<float> CoolingFactor = bicycleColumn(&Bicycle::warmInterval);
    bool increment = false; // blink state shared by the three alerts
    float alpha = 0;
    Ref<Image> HelpBG;

    // Panel buttons (bound to the handlers of matching names by the scene) and decoration; the
    // logic never touches them.
    Ref<Image> LCNext, LCHome, LCmGames, ondra2;
    Ref<Image> LFRetry, LFHome, LFmGames;
    Ref<Image> PResume, PHome, PStore, PSettings, PRestart, PMgames, PSound;
    Ref<Image> PauseHUD, CoolBarFrame, DollerBG, TimerBG, LCBG, LFBG, PBG, StartBtn;
    // The complete panel's three stars, lit by what the customers paid (common/Stars.h).
    std::vector<Ref<Image>> LCStars;
    int StarsEarned = 0;

    // The lowest coldness that decay alone reaches. 0, so that the freeze alert, the 50 payment
    // and the melted refusal can all happen on a long ride without cooling.
    static constexpr int kDecayFloor = 0;

    void AssignCurrentLevel();
    void HeatEffect();
    void HideTask();
    void LevelComplet();
    void LevelFail();
    void ShowLCAd();
    void ShowLFAd();
    void CallThePause();

    void PauseGame();
    void _PResume();
    void _PHome();
    void _PSetting();
    void _PRestart();
    void _PMGames();
    void _PStore();
    void _LCNext();
    void _LCHome();
    void _LCmGames();
    void _Ondra2();
    void _LFRetry();
    void _LFHome();
    void _LFMoreGames();

    // Index into the five-entry tables: "SelectedCycle" − 1, kept within 0..4.
    int cycleIndex() const { return cycle_; }
    bool paused() const;

    void start() override;
    void update() override;
    void fixedUpdate() override;
    void onApplicationPause(bool paused) override;

    static void describe(platform::TypeInfo<GameManager>& t);

private:
    void blink(Text* text, float low, float high, float step);
    void blink(Image* image, float low, float high, float step);
    float nextAlpha(float low, float high, float step);
    void playResultSound();
    void hideControls();
    void earnStars(); // with the completion, in its batch
    void addTodaySaleToTotal();
    void loadScene(const std::string& name);
    bool dismissHelp(const platform::Input& input);
    void endHolds(); // a result lifts the help card's hold and a pause

    int cycle_ = 0;
    // The first level's help card holds the level (time scale 0) until the first tap, key or
    // ride control. Kept here, never in the saved progress: a kill while the card shows must
    // not leave a later level's clock held.
    bool helpHolding_ = false;
};
