// Hold buttons, tilt and the on-screen wheel into throttle and steering; the rider's poses.
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "vehicle/CarControllerV2.h"

#include <algorithm>
#include <cmath>
#include <limits>

using namespace platform;

void CarControllerV2::TouchScreenControlling() {
    const float d = dt();
    const bool buttonMode = !useAccelerometerForSteer && !steeringWheelControl;
    if (buttonMode && centerSteer) {
        float a = 10 * steerInput;
        if (a < -1) {
            steerInput += 1.5f * d;
            a = 10 * steerInput;
        }
        if (a > 1) {
            steerInput -= 1.5f * d;
            a = 10 * steerInput;
        }
        if (a > -2 && a < 2) steerInput = 0;
    }
    if (held(gasPedal)) {
        Log::error("Clicked");
        motorInput = smoothStepToward(motorInput, 1, 10 * d);
    } else if (held(brakePedal)) {
        motorInput = smoothStepToward(motorInput, -1, 10 * d);
    } else {
        motorInput = 0;
    }
    if (!buttonMode) return;
    // Each arrow stops at its own side's end only, so an arrow pressed while the steering is
    // still beyond the other side's end turns it back at once.
    if (held(leftArrow)) {
        if (steerInput > -1) steerInput -= buttonSteerRate * d;
        centerSteer = false;
    } else if (held(rightArrow)) {
        if (steerInput < 1) steerInput += buttonSteerRate * d;
        centerSteer = false;
    } else {
        centerSteer = true;
    }
}

void CarControllerV2::MobileSteeringInputs() {
    const float S = SteerAngle;
    const float D = driftMode ? driftAngle / static_cast<float>(steeringAssistanceDivider) : 0.0f;
    float angle;
    if (useAccelerometerForSteer) {
        steerInput = (tilt().x - tiltNeutral) * gyroTiltMultiplier;
        angle = std::clamp(S * steerInput, -std::abs(S), std::abs(S)) + D;
    } else if (steeringWheelControl) {
        angle = S * (-steeringWheelsteerAngle / steeringWheelMaximumSteerAngle) + D;
    } else {
        angle = std::clamp(S * steerInput, -std::abs(S), std::abs(S)) + D;
    }
    if (Wheel_FL) Wheel_FL->setSteerAngle(angle);
    if (Wheel_FR) Wheel_FR->setSteerAngle(angle);
}

void CarControllerV2::SteeringWheelInit() {
    const Vec2 screen = engine().screenSize();
    // A 2.7th of the screen's width, as designed, but on a phone wider than about 2:1 that
    // reaches most of the way up the screen: left-handed, its corner went under the pause
    // button. It stays within three quarters of the height.
    constexpr float kWidthShare = 1 / 2.7f, kMostOfHeight = 0.75f;
    const float g = std::min(screen.x * kWidthShare, screen.y * kMostOfHeight);
    steeringWheelGuiScale = g;
    steeringWheelIsTouching = false;
    steeringWheelTextureRect = {steeringWheelXOffset + g / screen.x,
                                -steeringWheelYOffset + (screen.y - g), g, g};
    // Left-handed, the wheel moves to the right edge, as far in as it was from the left.
    if (wheelOnRight) steeringWheelTextureRect.x = screen.x - steeringWheelTextureRect.x - g;
    const Rect& r = steeringWheelTextureRect;
    steeringWheelWheelCenter = {g * 0.5f + r.x, screen.y - r.y - r.height * 0.5f};
    steeringWheelsteerAngle = 0;
}

// Touch phases last one frame, so the wheel reads them every frame: a physics step may not run
// in the frame a finger lands or lifts. The finger turns the wheel here too (by where it is,
// not by time); the physics step only lets a free wheel return.
void CarControllerV2::SteeringWheelTouches() {
    auto angleOf = [&](Vec2 p) {
        const Vec2 v = p - steeringWheelWheelCenter;
        const float lengths = glm::length(v); // the up direction has length 1
        if (lengths < 1e-15f) return 0.0f;
        return std::acos(std::clamp(v.y / lengths, -1.0f, 1.0f)) * kRad2Deg;
    };
    const std::vector<Touch> all = touches();
    // The wheel is drawn over every canvas, so a card over it (the pause panel, a result, the
    // help card holding the level) would lie under it and lose the fingers it should take.
    steeringWheelShown = engine().timeScale() > 0 && !uiTakes(steeringWheelWheelCenter);
    if (steeringWheelIsTouching) {
        bool present = false;
        for (const Touch& t : all) {
            if (t.fingerId != touchId) continue;
            present = true;
            touchPos = t.position;
            if (t.phase == TouchPhase::Ended || t.phase == TouchPhase::Cancelled)
                steeringWheelIsTouching = false;
        }
        // A finger that lifted while the wheel was not read (another mode, no control) is gone
        // without an end phase; the wheel must not stay grabbed by it.
        if (!present) {
            steeringWheelIsTouching = false;
            return;
        }
        const float a = angleOf(touchPos);
        if (glm::length(touchPos - steeringWheelWheelCenter) > 20) {
            const float d = a - steeringWheelOldAngle;
            if (touchPos.x > steeringWheelWheelCenter.x)
                steeringWheelsteerAngle -= d;
            else
                steeringWheelsteerAngle += d;
        }
        steeringWheelsteerAngle =
            std::clamp(steeringWheelsteerAngle, -steeringWheelMaximumSteerAngle,
                       steeringWheelMaximumSteerAngle);
        steeringWheelOldAngle = a;
        return;
    }
    const Rect& r = steeringWheelTextureRect;
    const float screenH = engine().screenSize().y;
    if (!steeringWheelShown) return;
    for (const Touch& t : all) {
        if (t.phase != TouchPhase::Began) continue;
        const float x = t.position.x, y = screenH - t.position.y;
        // A button lying over the wheel's square (the pause button once did) takes its finger.
        if (x >= r.x && x < r.x + r.width && y >= r.y && y < r.y + r.height &&
            !uiTakes(t.position)) {
            steeringWheelIsTouching = true;
            steeringWheelOldAngle = angleOf(t.position);
            touchId = t.fingerId;
            touchPos = t.position;
        }
    }
}

void CarControllerV2::SteeringWheelControlling() {
    if (steeringWheelIsTouching) return;
    if (std::abs(steeringWheelsteerAngle) > 8 * std::numeric_limits<float>::min()) {
        const float step = steeringWheelResetPosSpeed * dt();
        if (std::abs(step) > std::abs(steeringWheelsteerAngle))
            steeringWheelsteerAngle = 0;
        else
            steeringWheelsteerAngle += steeringWheelsteerAngle > 0 ? -step : step;
    }
}

void CarControllerV2::RiderAnimation() {
    Animator* jack = JackAnim.get();
    if (jack && motorInput != 0) {
        // Braking mirrors the poses while the log names the steering side.
        const bool forward = motorInput > 0;
        if (steerInput < 0) {
            jack->setBool("GoStraight", false);
            jack->setBool(forward ? "TurnLeft" : "TurnRight", true);
            Log::info("TurnLeft");
        } else if (steerInput > 0) {
            jack->setBool("GoStraight", false);
            jack->setBool(forward ? "TurnRight" : "TurnLeft", true);
            Log::info("TurnRight");
        }
        if (steerInput == 0) {
            jack->setBool("TurnLeft", false);
            jack->setBool("TurnRight", false);
            jack->setBool("GoStraight", true);
        }
    }
    if (!jack) return;
    float speed = smoothStepToward(jack->speed, motorInput, dt());
    if (body_ && glm::length(body_->velocity()) < 1) speed = 0;
    jack->speed = speed;
    setPedalSpeed(speed);
}
