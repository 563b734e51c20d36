// The on-screen wheel is drawn over every canvas, so it steps aside for what lies on top of the
// ride: the help card holding the first level, the pause panel. Hidden, it takes no finger
// either; back in the ride it is drawn and steers again.
#include "common/PrefKeys.h"
#include "level/LevelFixture.h"
#include "platform/render/RenderModule.h"
#include "platform/ui/GuiModule.h"

#include <algorithm>

using namespace platform;

namespace {

struct Screen {
    Vec2 size;
    bool leftHanded; // left-handed on a 20:9 phone the wheel reached under the pause card
};
void PrintTo(const Screen& s, std::ostream* os) {
    *os << s.size.x << "x" << s.size.y << (s.leftHanded ? " left-handed" : "");
}

class SteeringWheelPanels : public test::LevelFixture,
                            public ::testing::WithParamInterface<Screen> {
protected:
    void SetUp() override {
        world.engine().setScreenSize(GetParam().size);
        world.prefs().setString(PrefKeys::SteerMode, "Wheel");
        world.prefs().setInt(PrefKeys::LeftHanded, GetParam().leftHanded ? 1 : 0);
        load("Level1", true);
        car = world.find("Player1")->getComponent<CarControllerV2>();
        ASSERT_TRUE(car && car->steeringWheelControl && car->steeringWheelTexture.get());
        auto& render = *world.engine().module<RenderModule>();
        static_cast<NullBackend&>(render.backend()).keepFrames = true;
    }
    bool drawn() {
        const auto& batches = world.engine().module<GuiModule>()->lastBatches();
        return std::any_of(batches.begin(), batches.end(), [&](const QuadBatch& b) {
            return b.texture == car->steeringWheelTexture.get();
        });
    }
    // A finger lands on the wheel's centre and lifts again; whether the wheel took it.
    bool grabs() {
        input().touchEvent(5, car->steeringWheelWheelCenter, TouchPhase::Began);
        world.step(1);
        const bool took = car->steeringWheelIsTouching;
        input().touchEvent(5, car->steeringWheelWheelCenter, TouchPhase::Ended);
        world.step(2);
        EXPECT_FALSE(car->steeringWheelIsTouching);
        return took;
    }
    CarControllerV2* car = nullptr;
};

TEST_P(SteeringWheelPanels, TheWheelStepsAsideForTheHelpCardAndThePause) {
    world.step(2);
    EXPECT_FALSE(drawn()) << "under the help card";
    EXPECT_FALSE(grabs()) << "the tap is the help card's: it starts the level";
    ASSERT_EQ(timeScale(), 1);
    EXPECT_TRUE(drawn());
    EXPECT_TRUE(grabs());

    gm->PauseGame();
    world.step(1); // the panel shows at once, the clock stops a moment later
    EXPECT_FALSE(drawn());
    world.stepSeconds(0.5f);
    EXPECT_FALSE(drawn());
    EXPECT_FALSE(grabs());

    gm->_PResume();
    world.step(1);
    EXPECT_TRUE(drawn());
    EXPECT_TRUE(grabs());
}

INSTANTIATE_TEST_SUITE_P(Level1, SteeringWheelPanels,
                         ::testing::Values(Screen{{1280, 720}, false}, Screen{{2400, 1080}, true}),
                         [](const auto& info) {
                             const Screen& s = info.param;
                             return std::to_string(int(s.size.x)) + "x" +
                                    std::to_string(int(s.size.y)) +
                                    (s.leftHanded ? "LeftHanded" : "RightHanded");
                         });

} // namespace
