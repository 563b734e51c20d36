// The monkey: from the start-up scene, random taps, button presses, drags, tilts and keys for a
// stretch of simulated time (CC_SOAK_SECONDS, 60 by default; an hour under the sanitizers is
// the long run), with the game's promises checked every simulated second.
#include "frontend/VehicleSel.h"
#include "level/Deliver.h"
#include "level/GameManager.h"
#include "level/PrefKeys.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/input/Input.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/SceneManager.h"
#include "platform/ui/Button.h"
#include "platform/ui/ScreenRect.h"
#include "support/TestWorld.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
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

TEST(MonkeySoak, RandomPlayKeepsTheGamesPromises) {
    const char* env = std::getenv("CC_SOAK_SECONDS");
    const double seconds = env ? std::max(1.0, std::atof(env)) : 60.0;
    test::TestWorld world;
    Engine& engine = world.engine();
    ASSERT_TRUE(world.loadScene(engine.scenes().list().front()));
    world.step(2);
    const size_t liveAtStart = Object::liveCount();
    Input* in = engine.module<Input>();
    ASSERT_NE(in, nullptr);
    Random rng(20261223);
    Prefs& prefs = world.prefs();
    const Vec2 screen = engine.screenSize();
    const char* keys[] = {"up", "down", "left", "right", "space", "l",
                          "w",  "a",    "s",    "d",     "escape"};

    std::set<int> prices; // every bicycle price a vehicle screen has listed
    std::set<std::string> scenes;
    int money = prefs.getInt(PrefKeys::TotalMoney),
        unlocked = prefs.getInt(PrefKeys::TotalUnlockedlevels);
    std::string levelScene;
    size_t levelPoints = 0;
    long rssAfterWarmUp = 0, rssPeak = 0;
    int fingerDown = -1;
    const int frames = static_cast<int>(seconds * 60);
    for (int f = 0; f < frames; ++f) {
        // One random act every few frames.
        if (f % 7 == 0) {
            const Vec2 p{rng.range(0.0f, screen.x), rng.range(0.0f, screen.y)};
            switch (rng.range(0, 6)) {
            case 0: // a tap anywhere
                in->touchEvent(1, p, TouchPhase::Began);
                in->touchEvent(1, p, TouchPhase::Ended);
                break;
            case 1:
            case 2: { // a press of one of the buttons on screen
                std::vector<SceneObject*> buttons;
                for (auto& o : engine.objects())
                    if (o->activeInHierarchy() && o->getComponent<Button>())
                        buttons.push_back(o.get());
                if (buttons.empty()) break;
                auto* rt =
                    buttons[static_cast<size_t>(rng.range(0, static_cast<int>(buttons.size())))]
                        ->getComponent<ScreenRect>();
                if (!rt) break;
                const Vec2 c = rt->screenCentre();
                const Vec2 at{c.x, screen.y - c.y};
                in->touchEvent(2, at, TouchPhase::Began);
                in->touchEvent(2, at, TouchPhase::Ended);
                break;
            }
            case 3: // a drag, begun now and ended a while later
                if (fingerDown < 0) {
                    in->touchEvent(3, p, TouchPhase::Began);
                    fingerDown = f;
                } else {
                    in->touchEvent(3, p, TouchPhase::Moved);
                }
                break;
            case 4:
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
        // Now and then a jump to any scene of the list, so every one is visited.
        if (f % (60 * 90) == 60 * 89) {
            const auto& list = engine.scenes().list();
            engine.scenes().loadScene(
                list[static_cast<size_t>(rng.range(0, static_cast<int>(list.size())))]);
        }
        world.step(1);
        scenes.insert(engine.scenes().activeSceneName());
        for (auto& o : engine.objects())
            if (auto* v = o->getComponent<VehicleSel>())
                for (int k = 2; k <= 5; ++k)
                    prices.insert(v->price(k));
        if (f % 60 != 59) continue;

        // --- every simulated second
        const std::string at =
            engine.scenes().activeSceneName() + " at " + std::to_string(f / 60) + " s";
        const int nowMoney = prefs.getInt(PrefKeys::TotalMoney);
        EXPECT_GE(nowMoney, 0) << at;
        if (nowMoney < money)
            EXPECT_TRUE(prices.count(money - nowMoney))
                << at << ": money fell by " << money - nowMoney;
        money = nowMoney;
        if (prefs.hasKey(PrefKeys::SelectedCycle)) {
            const int cycle = prefs.getInt(PrefKeys::SelectedCycle);
            EXPECT_TRUE(cycle >= 1 && cycle <= 5) << at << ": SelectedCycle " << cycle;
        }
        const int nowUnlocked = prefs.getInt(PrefKeys::TotalUnlockedlevels);
        EXPECT_GE(nowUnlocked, unlocked) << at;
        unlocked = nowUnlocked;
        // Each delivery point pays once: the sales never outnumber the points the level began with.
        if (levelScene != engine.scenes().activeSceneName()) {
            levelScene = engine.scenes().activeSceneName();
            levelPoints = 0;
            for (auto& o : engine.objects())
                if (o->getComponent<Deliver>()) ++levelPoints;
        }
        for (auto& o : engine.objects()) {
            if (auto* gm = o->getComponent<GameManager>())
                EXPECT_LE(static_cast<size_t>(gm->SalesFinihed), levelPoints) << at;
            if (auto* b = o->getComponent<Rigidbody>()) {
                const Vec3 p = b->node().position(), v = b->velocity();
                EXPECT_TRUE(isFinite(p) && isFinite(v)) << at << ": " << o->path();
            }
        }
        const long rss = residentKb();
        if (f / 60 == std::min(60, frames / 120)) rssAfterWarmUp = rss;
        rssPeak = std::max(rssPeak, rss);
        if (::testing::Test::HasFailure()) break;
    }
    // Memory stays flat: back on the start-up scene, no more objects live than at the start,
    // and (without the address sanitizer, whose quarantine holds freed memory back) the
    // resident size has stopped growing once the clips, pictures and scenes are cached.
    engine.scenes().loadScene(engine.scenes().list().front());
    world.step(2);
    EXPECT_LE(Object::liveCount(), liveAtStart + 16) << "objects still alive";
#if !defined(__SANITIZE_ADDRESS__) && !CC_HAS_ASAN
    if (rssAfterWarmUp > 0) EXPECT_LT(rssPeak - rssAfterWarmUp, 96 * 1024) << "kB grown";
#endif
    std::string visited;
    for (const auto& s : scenes)
        visited += s + " ";
    RecordProperty("scenes", visited);
    RecordProperty("rss_growth_kb", std::to_string(rssPeak - rssAfterWarmUp));
    std::printf("soak: %.0f s simulated, scenes visited: %s; resident %ld kB, grew %ld kB\n",
                seconds, visited.c_str(), rssPeak, rssPeak - rssAfterWarmUp);
}

} // namespace
