// Level1 as shipped: the generator's output is committed as it writes it, and the level is
// lost by waiting once its help card is gone.
#include "level/GameManager.h"
#include "level/TimeManager.h"
#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/ui/Text.h"
#include "support/TestWorld.h"

#include <cstdlib>
#include <gtest/gtest.h>

namespace test {
namespace {

TEST(LevelGenerator, CommittedOutputMatchesTheGenerator) {
    const std::string cmd = "python3 " + sourcePath("tools/make_levels.py") + " --check";
    EXPECT_EQ(std::system(cmd.c_str()), 0) << "run tools/make_levels.py and commit its output";
}

TEST(Level1, WaitingLosesTheLevelAndKeepsTheMoney) {
    TestWorld world;
    world.prefs().setInt("TotalMoney", 1234);
    ASSERT_TRUE(world.loadScene("Level1"));
    world.stepSeconds(10); // the help card holds the level
    EXPECT_FALSE(world.find("Player1")->getComponent<GameManager>()->LevelFailed);
    auto* in = world.engine().module<platform::Input>();
    in->touchEvent(3, {640, 300}, platform::TouchPhase::Began);
    world.step(1);
    in->touchEvent(3, {640, 300}, platform::TouchPhase::Ended);
    world.stepSeconds(45);
    auto* gm = world.find("Player1")->getComponent<GameManager>();
    auto* tm = world.find("Player1")->getComponent<TimeManager>();
    ASSERT_NE(gm, nullptr);
    EXPECT_TRUE(gm->LevelFailed);
    EXPECT_FALSE(gm->LevelCompleted);
    EXPECT_TRUE(world.find("LevelKit/LFParent")->activeSelf());
    EXPECT_TRUE(world.logged("message Sent"));
    EXPECT_EQ(tm->TimerText->text, "00:00");
    EXPECT_EQ(world.prefs().getInt("Attack", -1), 0);
    EXPECT_EQ(world.prefs().getInt("TotalMoney"), 1234);
}

} // namespace
} // namespace test
