#include "platform/render/RenderModule.h"
#include "platform/ui/GuiModule.h"
#include "vehicle/BicycleFixture.h"

using namespace platform;

namespace {

class Overlay : public test::BicycleFixture {
protected:
    void SetUp() override {
        test::BicycleFixture::SetUp();
        // The bars are read back from the drawn batches, which a null back end skips.
        auto& render = *world.engine().module<RenderModule>();
        static_cast<NullBackend&>(render.backend()).keepFrames = true;
    }
    bool shown(const char* name) {
        return world.engine().findPath(std::string("RideControls/") + name)->activeSelf();
    }
    // Screen bounds of what the last repaint drew in one pure colour left of the mode buttons
    // (the input bars are the only pure blue and pure red there); empty when nothing was.
    Rect drawnIn(bool blue) {
        const float modeButtons = world.engine().screenSize().x - 275;
        Vec2 lo(1e9f), hi(-1e9f);
        const auto* gui = world.engine().module<GuiModule>();
        for (const QuadBatch& b : gui->lastBatches())
            for (const QuadVertex& v : b.vertices) {
                const uint32_t r = v.color & 0xff, g = (v.color >> 8) & 0xff,
                               bl = (v.color >> 16) & 0xff;
                if (v.position.x >= modeButtons || g != 0 ||
                    (blue ? r != 0 || bl == 0 : bl != 0 || r == 0))
                    continue;
                lo = glm::min(lo, Vec2(v.position));
                hi = glm::max(hi, Vec2(v.position));
            }
        return hi.x < lo.x ? Rect{} : Rect{lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
    }
};

TEST_F(Overlay, ControlsFollowTheSteeringMode) {
    struct Mode {
        bool tilt, wheel, arrows;
    };
    for (Mode m : {Mode{true, false, false}, Mode{false, true, false}, Mode{false, false, true}}) {
        car->useAccelerometerForSteer = m.tilt;
        car->steeringWheelControl = m.wheel;
        world.step(1);
        EXPECT_EQ(shown("leftArrow"), m.arrows);
        EXPECT_EQ(shown("rightArrow"), m.arrows);
        EXPECT_TRUE(shown("gasPedal"));
        EXPECT_TRUE(shown("handBrakeGui"));
    }
    EXPECT_FALSE(car->steeringWheelControl && car->useAccelerometerForSteer);
    // Tilt mode clears wheel mode for good.
    car->useAccelerometerForSteer = true;
    car->steeringWheelControl = true;
    world.step(1);
    EXPECT_FALSE(car->steeringWheelControl);
    // Without control nothing is drawn and visibility stays.
    car->useAccelerometerForSteer = false;
    car->canControl = false;
    world.step(1);
    EXPECT_FALSE(shown("leftArrow"));
}

TEST_F(Overlay, NeedleAngles) {
    car->dashBoard = true;
    car->EngineRPM = 1000;
    car->Speed = 0;
    car->DrawOverlay();
    EXPECT_NEAR(car->needleRotation, (1000 - 1000 / 1.5f) / 7000 * 180, 1e-3); // about 8.6
    EXPECT_FLOAT_EQ(car->kMHneedleRotation, -18);
    car->EngineRPM = 1000 / 1.5f + 7000;
    car->Speed = 300;
    car->DrawOverlay();
    EXPECT_FLOAT_EQ(car->needleRotation, 180);
    EXPECT_FLOAT_EQ(car->kMHneedleRotation, 210);
}

TEST_F(Overlay, InputBarsGrowUpwardFromTheirBase) {
    car->demoGUI = true;
    const float W = world.engine().screenSize().x, gw = car->guiWidth, gh = car->guiHeight;
    struct Case {
        const char* pedal;
        Rect blue, red;
    };
    for (const Case& c : {Case{"gasPedal", {W - 30 - gw, gh + 65, 10, 100}, {}},
                          Case{"brakePedal", {}, {W - 45 - gw, gh + 65, 10, 100}}}) {
        button(c.pedal).OnPointerDown();
        world.step(1, 0.1f); // a long frame takes the throttle to its end at once
        for (const bool blue : {true, false}) {
            const Rect got = drawnIn(blue), want = blue ? c.blue : c.red;
            EXPECT_NEAR(got.x, want.x, 0.5f) << c.pedal << (blue ? " blue" : " red");
            EXPECT_NEAR(got.y, want.y, 0.5f) << c.pedal << (blue ? " blue" : " red");
            EXPECT_NEAR(got.width, want.width, 0.5f) << c.pedal << (blue ? " blue" : " red");
            EXPECT_NEAR(got.height, want.height, 0.5f) << c.pedal << (blue ? " blue" : " red");
        }
        button(c.pedal).OnPointerUp();
    }
}

} // namespace
