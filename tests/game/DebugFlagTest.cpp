#include "game/GameFlags.h"
#include "platform/core/Engine.h"
#include "platform/input/Input.h"
#include "support/TestWorld.h"

#include <gtest/gtest.h>

namespace {

using platform::TouchPhase;
using platform::Vec3;

// --debug shows the level's respawn buttons in the engine it was given to, and in no engine made
// after it: tests and tools run several engines in one process.
TEST(DebugFlag, ShowsTheRespawnButtonsOfItsOwnEngineOnly) {
    for (const bool debug : {true, false}) {
        SCOPED_TRACE(debug ? "with --debug" : "without");
        test::TestWorld world;
        if (debug) ASSERT_EQ(readGameFlags(world.engine(), {{"--debug", ""}}), "");
        ASSERT_EQ(world.loadSceneJson(R"({"objects": [
            {"name": "Road", "position": [5, 0, 0]}, {"name": "Hill", "position": [9, 0, 0]},
            {"name": "Car"},
            {"name": "Debug", "components": [{"type": "LevelSpawner", "spawnPointRoad": "Road",
                "spawnPointHill": "Hill", "playerCar": "Car"}]}]})"),
                  "");
        // A tap on the first of the stacked buttons, "Respawn Road", at the top left.
        platform::Input& input = *world.engine().module<platform::Input>();
        const platform::Vec2 at{40, world.engine().screenSize().y - 20}; // touches: y up
        input.touchEvent(1, at, TouchPhase::Began);
        world.step();
        input.touchEvent(1, at, TouchPhase::Ended);
        world.step();
        const Vec3 car = world.find("Car")->node().position();
        EXPECT_EQ(car.x, debug ? 5.0f : 0.0f);
    }
}

} // namespace
