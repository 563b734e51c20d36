// The monkey: from the start-up scene, random taps, button presses, drags, tilts and keys for a
// stretch of simulated time (CC_SOAK_SECONDS; by default 600 s, 300 s in the sanitizer build;
// an hour is the long run), with the game's promises checked every simulated second.
//
// Pure chance seldom gets past the first levels, so the monkey plays in rounds, each begun at
// the start-up scene as a relaunch would be. It leans towards the presses that lead on (play,
// continue, the newest level on the grid, next after a win), hands a level to the autopilot
// for the rest of the ride now and then so that levels are won and unlocked as a player
// unlocks them, starts some rounds with more levels already unlocked in the saved progress,
// and starts a few at the scene it has seen least (no button leads to the showcase or the
// ride course).
#include "common/PrefKeys.h"
#include "frontend/LevelSelection.h"
#include "frontend/VehicleSel.h"
#include "game/Autopilot.h"
#include "level/Deliver.h"
#include "level/GameManager.h"
#include "level/TimeManager.h"
#include "platform/core/Math.h"
#include "platform/core/Module.h"
#include "platform/core/Object.h"
#include "platform/input/Input.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/SceneManager.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ScreenRect.h"
#include "support/TestWorld.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <map>
#include <set>

using namespace platform;

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define CC_HAS_ASAN 1
#endif
#endif
#ifndef CC_HAS_ASAN
#define CC_HAS_ASAN 0
#endif

namespace {

long residentKb() {
    std::ifstream in("/proc/self/statm");
    long pages = 0, resident = 0;
    in >> pages >> resident;
    return resident * 4;
}

// Lets an autopilot ride where a player's input arrives, while the monkey holds one.
class PilotSeat : public Module {
public:
    Ref<Autopilot> pilot;
    void pollInput(Engine&) override {
        if (Autopilot* a = pilot.get()) a->drive();
    }
    void sceneLoaded(Engine&) override { pilot.reset(); }
};

#ifdef CC_SANITIZED
constexpr double kDefaultSeconds = 300; // game time runs about four times slower than real there
#else
constexpr double kDefaultSeconds = 600;
#endif
constexpr double kRoundSeconds = 45; // outlasted while the autopilot rides or a level plays out
constexpr int kLevels = 15;
constexpr double kLongestLevel = 400; // s, above every level's time limit
const char* const kLeadOn[] = {"PlayButton", "ContinueBtn", "LCNext", "LFRetry"};

int levelNumber(const std::string& scene) {
    if (scene.rfind("Level", 0) != 0 || scene.size() < 6 || !std::isdigit(scene[5])) return 0;
    return std::atoi(scene.c_str() + 5);
}

TEST(MonkeySoak, RandomPlayKeepsTheGamesPromises) {
    const char* env = std::getenv("CC_SOAK_SECONDS");
    const double seconds = env ? std::max(1.0, std::atof(env)) : kDefaultSeconds;
    test::TestWorld world;
    Engine& engine = world.engine();
    PilotSeat& seat = engine.addModule<PilotSeat>();
    const std::vector<std::string> sceneList = engine.scenes().list();
    ASSERT_TRUE(world.loadScene(sceneList.front()));
    world.step(2);
    const size_t liveAtStart = Object::liveCount();
    Input* in = engine.module<Input>();
    ASSERT_NE(in, nullptr);
    Random rng(20261223);
    KeyValueStore& prefs = world.prefs();
    const Vec2 screen = engine.screenSize();
    const char* keys[] = {"up", "down", "left", "right", "space", "l",
                          "w",  "a",    "s",    "d",     "escape"};
    const auto press = [&](int finger, Vec2 topLeft) {
        const Vec2 at{topLeft.x, screen.y - topLeft.y};
        in->touchEvent(finger, at, TouchPhase::Began);
        in->touchEvent(finger, at, TouchPhase::Ended);
    };

    std::set<int> prices; // every bicycle price a vehicle screen has listed
    std::map<std::string, int> entered, enteredByJump;
    int money = prefs.getInt(PrefKeys::TotalMoney),
        unlocked = prefs.getInt(PrefKeys::TotalUnlockedlevels);
    int won = 0, lost = 0, stretches = 0, preloads = 0, preloaded = 0, jumps = 0, idleLevels = 0;
    std::string levelScene, lastScene;
    size_t levelPoints = 0;
    long rssAfterWarmUp = 0, rssPeak = 0, rssEnd = 0, rssAllSeen = 0;
    int fingerDown = -1;
    int round = 0;
    int roundStart = 0, pilotFrom = 0;
    bool jumped = false;       // the scene now showing was loaded by the monkey, not the game
    bool levelOver = false;    // the level now showing has been won or lost
    bool levelRunning = false; // a level is showing and not yet over
    bool handsOff = false;     // the monkey put the phone down for the rest of this level
    const int frames = static_cast<int>(seconds * 60);
    for (int f = 0; f < frames; ++f) {
        // --- a new round: relaunched at the start-up scene, or now and then at the scene seen
        // least; some rounds find more levels unlocked in the saved progress. A level the
        // monkey rides itself is played out to its result (or for a few rounds' time, if it
        // sits paused), so that levels are lost too.
        const int roundFrames = static_cast<int>(kRoundSeconds * 60);
        if (!seat.pilot && f - roundStart >= (levelRunning ? 4 : 1) * roundFrames) {
            roundStart = f;
            ++round;
            std::string next = sceneList.front();
            const auto times = [&](const std::string& s) {
                const auto it = entered.find(s);
                return it == entered.end() ? 0 : it->second;
            };
            if (round % 4 == 3) {
                std::vector<std::string> least;
                for (const auto& s : sceneList) {
                    if (!least.empty() && times(s) > times(least.front())) continue;
                    if (!least.empty() && times(s) < times(least.front())) least.clear();
                    least.push_back(s);
                }
                next = least[static_cast<size_t>(rng.range(0, static_cast<int>(least.size())))];
                ++jumps;
            } else if (round % 3 == 1 && unlocked < kLevels) {
                const int before = unlocked;
                unlocked = std::min(kLevels, std::max(unlocked, 1) + rng.range(1, 4));
                preloaded += unlocked - std::max(before, 1);
                prefs.setInt(PrefKeys::TotalUnlockedlevels, unlocked);
                ++preloads;
            }
            if (fingerDown >= 0) in->touchEvent(3, {0, 0}, TouchPhase::Ended);
            fingerDown = -1;
            // A relaunch starts a fresh process: what the last one kept across scenes is gone.
            if (next == sceneList.front())
                for (auto& o : engine.objects())
                    if (o->survives()) engine.destroy(o.get());
            engine.scenes().loadScene(next);
            jumped = next != sceneList.front();
        }

        // --- one random act every few frames, none while the autopilot rides or the phone is
        // put down
        if (f % 7 == 0 && !seat.pilot && !handsOff) {
            const Vec2 p{rng.range(0.0f, screen.x), rng.range(0.0f, screen.y)};
            switch (rng.range(0, 7)) {
            case 0: // a tap anywhere
                in->touchEvent(1, p, TouchPhase::Began);
                in->touchEvent(1, p, TouchPhase::Ended);
                break;
            case 1:
            case 2:
            case 3: { // a press of a button on screen, often one that leads on
                std::vector<ScreenRect*> any, onward;
                for (auto& o : engine.objects()) {
                    if (!o->activeInHierarchy()) continue;
                    auto* b = o->getComponent<Button>();
                    auto* rt = b ? o->getComponent<ScreenRect>() : nullptr;
                    if (!rt) continue;
                    any.push_back(rt);
                    for (const char* name : kLeadOn)
                        if (o->name() == name) onward.push_back(rt);
                }
                // On the level grid the newest unlocked level leads on (any one, once all
                // are won); the others are replays.
                for (auto& o : engine.objects())
                    if (auto* grid = o->getComponent<LevelSelection>()) {
                        const int levels = static_cast<int>(grid->Level.size());
                        const int open = prefs.getInt(PrefKeys::TotalUnlockedlevels);
                        const int n = std::min(open, levels);
                        const int next = open > levels ? rng.range(1, levels + 1) : n;
                        for (int i = 1; i <= n; ++i)
                            if (Image* img = grid->Level[static_cast<size_t>(i - 1)].get())
                                if (auto* rt = img->getComponent<ScreenRect>())
                                    (i == next ? onward : any).push_back(rt);
                    }
                const auto& from = !onward.empty() && rng.range(0, 3) > 0 ? onward : any;
                if (from.empty()) break;
                press(2, from[static_cast<size_t>(rng.range(0, static_cast<int>(from.size())))]
                             ->screenCentre());
                break;
            }
            case 4: // a drag, begun now and ended a while later
                if (fingerDown < 0) {
                    in->touchEvent(3, p, TouchPhase::Began);
                    fingerDown = f;
                } else {
                    in->touchEvent(3, p, TouchPhase::Moved);
                }
                break;
            case 5:
                in->setAcceleration({rng.range(-1.0f, 1.0f), rng.range(-1.0f, 1.0f), -1});
                break;
            default: {
                const char* k = keys[rng.range(0, static_cast<int>(std::size(keys)))];
                in->keyEvent(k, rng.range(0, 2) == 0);
                break;
            }
            }
        }
        if (fingerDown >= 0 && f - fingerDown > 40) {
            in->touchEvent(3, {screen.x / 2, screen.y / 2}, TouchPhase::Ended);
            fingerDown = -1;
        }
        world.step(1);

        // --- scene changes: a level just begun is sometimes handed to the autopilot, mostly
        // the newest one, whose win unlocks the next.
        const std::string& scene = engine.scenes().activeSceneName();
        if (scene != lastScene) {
            lastScene = scene;
            ++entered[scene];
            if (jumped) ++enteredByJump[scene];
            jumped = false;
            levelOver = false;
            const int n = levelNumber(scene);
            const bool newest = n > 0 && n >= prefs.getInt(PrefKeys::TotalUnlockedlevels);
            const int roll = rng.range(0, 8);
            handsOff = n > 0 && roll == 7 && TimeManager::limitForLevel(n) <= 120;
            const bool pilot = n > 0 && roll < (newest ? 6 : 2);
            if (pilot || handsOff) {
                // The monkey lets go of everything first, as a player handing over would.
                for (const char* k : keys)
                    in->keyEvent(k, false);
                if (fingerDown >= 0) in->touchEvent(3, {0, 0}, TouchPhase::Ended);
                fingerDown = -1;
                in->setAcceleration({0, 0, -1});
            }
            if (pilot) {
                seat.pilot = engine.createObject("Autopilot")->addComponent<Autopilot>();
                pilotFrom = f;
                ++stretches;
            }
            if (handsOff) ++idleLevels;
        }
        for (auto& o : engine.objects())
            if (auto* v = o->getComponent<VehicleSel>())
                for (int k = 2; k <= 5; ++k)
                    prices.insert(v->price(k));
        if (f % 60 != 59) continue;

        // --- every simulated second
        const std::string at = scene + " at " + std::to_string(f / 60) + " s";
        const int nowMoney = prefs.getInt(PrefKeys::TotalMoney);
        EXPECT_GE(nowMoney, 0) << at;
        if (nowMoney < money) {
            EXPECT_TRUE(prices.count(money - nowMoney))
                << at << ": money fell by " << money - nowMoney;
        }
        money = nowMoney;
        if (prefs.hasKey(PrefKeys::SelectedCycle)) {
            const int cycle = prefs.getInt(PrefKeys::SelectedCycle);
            EXPECT_TRUE(cycle >= 1 && cycle <= 5) << at << ": SelectedCycle " << cycle;
        }
        const int nowUnlocked = prefs.getInt(PrefKeys::TotalUnlockedlevels);
        EXPECT_GE(nowUnlocked, unlocked) << at;
        unlocked = nowUnlocked;
        // Each delivery point pays once: the sales never outnumber the points the level began with.
        if (levelScene != scene) {
            levelScene = scene;
            levelPoints = 0;
            for (auto& o : engine.objects())
                if (o->getComponent<Deliver>()) ++levelPoints;
        }
        levelRunning = false;
        for (auto& o : engine.objects()) {
            if (auto* gm = o->getComponent<GameManager>()) {
                levelRunning = !gm->LevelCompleted && !gm->LevelFailed;
                EXPECT_LE(static_cast<size_t>(gm->SalesFinihed), levelPoints) << at;
                if (!levelOver && (gm->LevelCompleted || gm->LevelFailed)) {
                    levelOver = true;
                    ++(gm->LevelCompleted ? won : lost);
                    // The rider is done: the monkey takes the result screen back.
                    seat.pilot.reset();
                    handsOff = false;
                }
            }
            if (auto* b = o->getComponent<Rigidbody>()) {
                const Vec3 p = b->node().position(), v = b->velocity();
                EXPECT_TRUE(isFinite(p) && isFinite(v)) << at << ": " << o->path();
            }
        }
        // A ride that never ends (stuck, or paused by a key the monkey held) is given back.
        if (seat.pilot && f - pilotFrom > kLongestLevel * 60) seat.pilot.reset();
        const long rss = residentKb();
        if (f / 60 == std::min(60, frames / 120)) rssAfterWarmUp = rss;
        rssPeak = std::max(rssPeak, rss);
        rssEnd = rss;
        if (!rssAllSeen && entered.size() == sceneList.size()) rssAllSeen = rss;
        if (::testing::Test::HasFailure()) break;
    }
    // Memory stays flat: back on the start-up scene, no more objects live than at the start,
    // and (without the address sanitizer, whose quarantine holds freed memory back) the
    // resident size has stopped growing once the clips, pictures and scenes are cached.
    // A switch the last press asked for may still be on its way: return until it is done.
    for (int tries = 0;
         tries < 10 && (tries == 0 || engine.scenes().activeSceneName() != sceneList.front());
         ++tries) {
        engine.scenes().loadScene(sceneList.front());
        world.step(120);
    }
    ASSERT_EQ(engine.scenes().activeSceneName(), sceneList.front());
    EXPECT_LE(Object::liveCount(), liveAtStart + 16) << "objects still alive";
#if !defined(__SANITIZE_ADDRESS__) && !CC_HAS_ASAN
    if (rssAfterWarmUp > 0) {
        EXPECT_LT(rssPeak - rssAfterWarmUp, 96 * 1024) << "kB grown";
    }
#endif
    std::string visited, missed;
    for (const auto& s : sceneList) {
        if (!entered.count(s)) {
            missed += s + " ";
            continue;
        }
        visited += s + " x" + std::to_string(entered[s]);
        if (enteredByJump[s] > 0) visited += " (" + std::to_string(enteredByJump[s]) + " jumped)";
        visited += ", ";
    }
    RecordProperty("scenes", visited);
    RecordProperty("missed", missed);
    RecordProperty("rss_growth_kb", std::to_string(rssPeak - rssAfterWarmUp));
    std::printf(
        "soak: %.0f s simulated in %d rounds (%d begun at the scene seen least, %d with "
        "%d more levels unlocked); %d levels handed to the autopilot, %d left alone; %d won, "
        "%d lost; "
        "%d unlocked at the end\n"
        "soak: scenes entered: %s\nsoak: never entered: %s\n"
        "soak: resident after warm-up %ld kB, once every scene was seen %ld kB, peak %ld kB, "
        "at the end %ld kB\n",
        seconds, round + 1, jumps, preloads, preloaded, stretches, idleLevels, won, lost,
        prefs.getInt(PrefKeys::TotalUnlockedlevels), visited.c_str(),
        missed.empty() ? "none" : missed.c_str(), rssAfterWarmUp, rssAllSeen, rssPeak, rssEnd);
}

} // namespace
