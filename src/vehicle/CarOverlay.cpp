// The immediate-mode overlay: control visibility, the on-screen wheel, the diagnostic panel and
// the gauges.
#include "platform/core/Engine.h"
#include "platform/ui/Gui.h"
#include "vehicle/CarControllerV2.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

using namespace platform;

namespace {

// Rounds up, so 2.1 reads 3 and -2.5 reads -2. Infinity and NaN have no integer value and
// converting them would be undefined, hence the early "0".
std::string ceilText(float v) {
    if (!std::isfinite(v)) return "0";
    return std::to_string(static_cast<long long>(std::ceil(v)));
}

// to_chars writes the shortest text that reads back as the same float, whatever the locale. It
// adds no terminator, so the length comes from res.ptr.
std::string decimalText(float v) {
    char buf[32];
    auto res = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, res.ptr);
}

// The on-screen buttons are optional, and a missing one is passed over.
void show(const Ref<HoldButton>& b, bool visible) {
    if (b) b->object()->setActive(visible);
}

} // namespace

// Sets which controls are visible before drawing anything. The skin and matrix outlive each
// drawing call, so the font sizes are set afresh on each pass and the matrix is put back after
// each rotation.
void CarControllerV2::DrawOverlay() {
    const float W = engine().screenSize().x;
    if (!dashBoardFont.empty()) Gui::skin().font = dashBoardFont;
    Gui::skin().label.fontSize = 12;
    Gui::skin().box.fontSize = 12;
    const glm::mat3 remembered = Gui::matrix();

    // Tilt wins over the on-screen wheel: it clears steeringWheelControl here, so turning the
    // wheel on while tilt is active lasts only until the next pass.
    if (useAccelerometerForSteer) {
        show(leftArrow, false);
        show(rightArrow, false);
        show(handBrakeGui, true);
        steeringWheelControl = false;
    } else {
        show(leftArrow, true);
        show(rightArrow, true);
        show(handBrakeGui, true);
    }
    show(gasPedal, true);
    show(brakePedal, true);
    show(handBrakeGui, true);

    // The arrows stay hidden for the whole wheel mode, even in frames where the wheel itself is
    // not shown.
    if (steeringWheelControl) {
        show(leftArrow, false);
        show(rightArrow, false);
    }
    if (steeringWheelControl && steeringWheelShown) {
        const Rect& r = steeringWheelTextureRect;
        // The pivot is the texture's centre plus an adjustable offset. Without the reset after
        // drawing, the panel and gauges below would turn with the wheel.
        Gui::rotateAroundPivot(-steeringWheelsteerAngle,
                               {r.x + r.width * 0.5f + steeringWheelPivotPos.x,
                                r.y + r.height * 0.5f + steeringWheelPivotPos.y});
        Gui::drawTexture(r, steeringWheelTexture.get());
        Gui::setMatrix(remembered);
    }

    if (demoGUI) {
        Gui::setBackgroundColor({0, 0, 0, 1});
        Gui::box({W - 410 - guiWidth, guiHeight + 10, 400, 220}, "");
        Wheel* L = drivenLeft();
        Wheel* R = drivenRight();
        const Vec3 a = tilt();
        // Each number is the row's distance below guiHeight. A missing contact reads as 0, so the
        // panel works on a partly built bicycle.
        const std::pair<float, std::string> rows[] = {
            {10, "Engine RPM : " + ceilText(EngineRPM)},
            {30, "Speed : " + ceilText(Speed)},
            {50, "Left Wheel RPM : " + ceilText(L ? L->rpm() : 0)},
            {70, "Right Wheel RPM : " + ceilText(R ? R->rpm() : 0)},
            {90, "Left Wheel Torque : " + ceilText(L ? L->motorTorque() : 0)},
            {110, "Right Wheel Torque : " + ceilText(R ? R->motorTorque() : 0)},
            {130, "Left Wheel Brake : " + ceilText(L ? L->brakeTorque() : 0)},
            {150, "Right Wheel Brake : " + ceilText(R ? R->brakeTorque() : 0)},
            {170, "Steer Angle : " + ceilText(Wheel_FL ? Wheel_FL->steerAngle() : 0)},
            {190, "Horizontal Tilt : " + decimalText(a.x)},
            {210, "Vertical Tilt : " + decimalText(a.y)},
        };
        for (const auto& [offset, text] : rows)
            Gui::label({W - 400 - guiWidth, guiHeight + offset, 400, 150}, text);

        Gui::setBackgroundColor({0, 0, 1, 1});
        // This button serves as a bar and its result is ignored. Its height follows the throttle,
        // -50 at an input of 0.5, and is 0 when braking. The red bar below does the reverse: an
        // input of -0.5 gives -50.
        Gui::button(
            {W - 30 - guiWidth, guiHeight + 165, 10, std::clamp(-100 * motorInput, -100.0f, 0.0f)},
            "");
        // The visibility code above has already run, so a switch pressed here changes the buttons
        // on the next pass.
        if (Gui::button({W - 275, 200, 250, 50}, "Use Accelerometer \n For Steer"))
            useAccelerometerForSteer = !useAccelerometerForSteer;
        if (Gui::button({W - 275, 275, 250, 50}, "Use Steering Wheel"))
            steeringWheelControl = !steeringWheelControl;
        Gui::setBackgroundColor({1, 0, 0, 1});
        Gui::button(
            {W - 45 - guiWidth, guiHeight + 165, 10, std::clamp(100 * motorInput, -100.0f, 0.0f)},
            "");
    }

    if (dashBoard) {
        // The larger size comes after the diagnostic rows, which keep size 12.
        Gui::skin().label.fontSize = 18;
        // The same rev fraction that sets the engine's pitch, spread over 180 degrees: with the
        // default limits, about 4167 rpm gives 90.
        needleRotation =
            clamp01((EngineRPM - MinEngineRPM / 1.5f) / (MinEngineRPM + MaxEngineRPM)) * 180;
        // The speed needle runs from -18 degrees at rest to 210 at 240 and beyond; a Speed of 120
        // gives 96. Unlike the rev needle it is not smoothed.
        kMHneedleRotation = clamp01(Speed / 240) * 228 - 18;
        smoothedNeedleRotation =
            smoothStepToward(smoothedNeedleRotation, needleRotation, 2 * engine().time().deltaTime);
        // "R" depends on the wheel really turning backward by 10 rpm or more, not on the brake
        // input. Gears count from 0 inside and from 1 on the display.
        const bool backward = Wheel_FL && Wheel_FL->rpm() <= -10;
        Gui::label({W - 90, 150, 40, 40}, backward ? "R" : std::to_string(CurrentGear + 1));
        Gui::drawTexture({W - 270, 50, 256, 128}, speedOMeter.get());
        Gui::label({W - 225, 150, 100, 40}, ceilText(EngineRPM));
        Gui::label({84, 116, 100, 40}, ceilText(Speed));
        Gui::drawTexture({10, 10, 180, 180}, kiloMeter.get());
        // The pivot is the middle of the 256-pixel needle texture: W - 270 + 128 across and 50 +
        // 128 down.
        Gui::rotateAroundPivot(smoothedNeedleRotation, {W - 142, 178});
        Gui::drawTexture({W - 270, 50, 256, 256}, speedOMeterNeedle.get());
        Gui::setMatrix(remembered);
        // The matrix has to be reset before this second rotation, or the two would combine. (100,
        // 100) is the centre of the 180-pixel dial drawn at (10, 10).
        Gui::rotateAroundPivot(kMHneedleRotation, {100, 100});
        Gui::drawTexture({45, 40, 110, 130}, kiloMeterNeedle.get());
        Gui::setMatrix(remembered);
    }
}
