// Every level, ridden by the autopilot through the on-screen buttons, is won with at least a
// fifth of its time left; nobody riding, it is lost. Each case prints its row of the table
// (level, target, time used, money earned); a run of the whole suite prints the table.
#include "common/PrefKeys.h"
#include "game/AutopilotModule.h"
#include "level/GameManager.h"
#include "level/TimeManager.h"
#include "platform/input/Input.h"
#include "support/TestWorld.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <string>

namespace {

constexpr int kLevels = 15;

struct Row {
    int target = 0;
    float used = 0, limit = 0;
    int money = 0;
    bool won = false;
};
std::map<int, Row> gRows;

void printRow(int level, const Row& r) {
    std::printf("| Level%-3d | %6d | %6.1f s of %3.0f s | %5d | %s |\n", level, r.target, r.used,
                r.limit, r.money, r.won ? "won" : "LOST");
}

class Table : public ::testing::Environment {
public:
    void TearDown() override {
        if (gRows.size() < 2) return;
        std::printf("| level    | target | time used        | money | result |\n");
        for (auto& [level, row] : gRows)
            printRow(level, row);
    }
};
const auto* gTable = ::testing::AddGlobalTestEnvironment(new Table);

class AutopilotLevels : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override {
#ifdef CC_SANITIZED
        // Whole-level rides are slow under the sanitizers; a memory fault would show in any
        // level, so that build rides the first, a middle and the last one. The normal build
        // rides them all.
        const int n = GetParam();
        if (n != 1 && n != 8 && n != kLevels)
            GTEST_SKIP() << "ridden in the normal build; the sanitizer build rides 1, 8 and 15";
#endif
    }
};

} // namespace

TEST_P(AutopilotLevels, WonWithAFifthOfTheTimeLeft) {
    const int n = GetParam();
    test::TestWorld world;
    world.engine().addModule<AutopilotModule>();
    world.prefs().setInt(PrefKeys::TotalMoney, 500);
    world.prefs().setInt(PrefKeys::TotalUnlockedlevels, n);
    ASSERT_TRUE(world.loadScene("Level" + std::to_string(n)));
    auto* gm = world.find("Player1")->getComponent<GameManager>();
    ASSERT_NE(gm, nullptr);
    const float limit = TimeManager::limitForLevel(n);
    // Riding at 30 frames a second: the buttons are set once a frame, as a player's would be.
    const float frame = 1.0f / 30;
    for (float t = 0; t < limit + 1 && !gm->LevelCompleted && !gm->LevelFailed; t += frame)
        world.step(1, frame);
    Row row;
    row.target = gm->TargetSale;
    row.limit = limit;
    row.used = limit - TimeManager::guiTime;
    row.won = gm->LevelCompleted;
    row.money = world.prefs().getInt(PrefKeys::TodaySale);
    gRows[n] = row;
    printRow(n, row);
    EXPECT_TRUE(gm->LevelCompleted);
    EXPECT_GE(TimeManager::guiTime, 0.2f * limit);
    EXPECT_EQ(gm->SalesFinihed, gm->TargetSale);
    EXPECT_EQ(world.prefs().getInt(PrefKeys::TotalMoney), 500 + row.money);
    EXPECT_EQ(world.prefs().getInt(PrefKeys::TotalUnlockedlevels), n + 1);
}

TEST_P(AutopilotLevels, LostWhenNobodyRides) {
    const int n = GetParam();
    test::TestWorld world;
    ASSERT_TRUE(world.loadScene("Level" + std::to_string(n)));
    auto* gm = world.find("Player1")->getComponent<GameManager>();
    ASSERT_NE(gm, nullptr);
    if (n == 1) { // the help card waits for a first tap
        auto* in = world.engine().module<platform::Input>();
        in->touchEvent(3, {640, 300}, platform::TouchPhase::Began);
        world.step(1);
    }
    // Long frames: nothing moves, and the timer counts the frame time whatever its length.
    world.stepSeconds(TimeManager::limitForLevel(n) + 1, 0.1f);
    EXPECT_TRUE(gm->LevelFailed);
    EXPECT_FALSE(gm->LevelCompleted);
    EXPECT_EQ(gm->SalesFinihed, 0);
}

INSTANTIATE_TEST_SUITE_P(Levels, AutopilotLevels, ::testing::Range(1, kLevels + 1),
                         [](const auto& info) { return "Level" + std::to_string(info.param); });
