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

TEST_F(Overlay, NeedleAnglesFollowRpmAndSpeedWithinTheirSweeps) {
    struct Case {
        float minRpm, maxRpm, rpm, speed;
        float rpmNeedle, speedNeedle; // degrees, worked out by hand
    };
    const Case cases[] = {
        {1000, 6000, 1000, 0, 60.0f / 7, -18},   // idle: just off the stop
        {1000, 6000, 666.67f, 120, 0, 96},       // rpm at the bottom of the sweep; half speed
        {1000, 6000, 0, -5, 0, -18},             // below both sweeps
        {1000, 6000, 4166.67f, 240, 90, 210},    // half the rpm sweep; full speed
        {1000, 6000, 20000, 500, 180, 210},      // past both sweeps
        {1500, 4500, 4000, 60, 90, 39},          // the rpm range comes from the controller
    };
    car->dashBoard = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "rpm " << c.rpm << " speed " << c.speed);
        car->MinEngineRPM = c.minRpm;
        car->MaxEngineRPM = c.maxRpm;
        car->EngineRPM = c.rpm;
        car->Speed = c.speed;
        car->DrawOverlay();
        EXPECT_NEAR(car->needleRotation, c.rpmNeedle, 0.01f);
        EXPECT_NEAR(car->kMHneedleRotation, c.speedNeedle, 0.01f);
    }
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
