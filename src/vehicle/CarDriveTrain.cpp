// Gears, brakes and grip, torque split, motor and steering limit, chassis lean.
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "vehicle/CarControllerV2.h"

#include <algorithm>
#include <cmath>

using namespace platform;

// The scan does not stop at the first match, so the last key whose value lies above the torque at
// the present Speed wins. With key values 1, 0.8 and 0.5 and a torque of 0.6, keys 0 and 1 match
// and the gear is 1. When no key matches, or the curve has none, the old gear stays. Engine uses
// the result as an index into both the curve keys and GearRatio.
void CarControllerV2::ShiftGears() {
    const float v = EngineTorqueCurve.evaluate(Speed);
    const auto& keys = EngineTorqueCurve.keys();
    for (size_t i = 0; i < keys.size(); ++i)
        if (v < keys[i].value) CurrentGear = static_cast<int>(i);
}

// Braking changes stiffness in the four stored curves and then calls this to hand them to the
// contacts. A missing contact is skipped.
void CarControllerV2::applyFriction() {
    if (Wheel_RL) Wheel_RL->setSidewaysFriction(RearLeftFriction);
    if (Wheel_RR) Wheel_RR->setSidewaysFriction(RearRightFriction);
    if (Wheel_FL) Wheel_FL->setSidewaysFriction(FrontLeftFriction);
    if (Wheel_FR) Wheel_FR->setSidewaysFriction(FrontRightFriction);
}

// Works on four contacts or not at all. The hand brake takes precedence over the pedals and
// returns early, so the easing of grip further down resumes once it is released.
void CarControllerV2::Braking() {
    if (!Wheel_FL || !Wheel_FR || !Wheel_RL || !Wheel_RR) return;
    if (handBrakeHeld()) {
        // The rear pair gets the full Brake and the front pair half of it: 200 and 100 with the
        // default.
        Wheel_RL->setBrakeTorque(Brake);
        Wheel_RR->setBrakeTorque(Brake);
        Wheel_FL->setBrakeTorque(Brake * 0.5f);
        Wheel_FR->setBrakeTorque(Brake * 0.5f);
        // Grip drops to handbrakeStiffness at once here, while its return after release is
        // gradual.
        for (auto* c :
             {&RearLeftFriction, &RearRightFriction, &FrontLeftFriction, &FrontRightFriction})
            c->stiffness = handbrakeStiffness;
        applyFriction();
        return;
    }
    // Zero stands when the rider pedals, and when the brake is held with the front-left wheel
    // stopped or turning backward; otherwise the brake would work against the reverse torque from
    // Engine. With Brake at 200, idling gives 20 and an input of -0.5 while rolling forward gives
    // 100.
    float brake = 0;
    if (motorInput == 0)
        brake = Brake / 10; // the rolling brake holds an idle bicycle
    else if (motorInput < 0 && Wheel_FL->rpm() > 0)
        brake = Brake * std::abs(motorInput);
    // The torque is written even when it is zero, which clears what the hand brake or an earlier
    // step left on the contacts.
    for (auto* w : {Wheel_FL.get(), Wheel_FR.get(), Wheel_RL.get(), Wheel_RR.get()})
        w->setBrakeTorque(brake);

    // In drift mode, steering sends the rear grip toward 0.1 while the front still heads for
    // StiffnessFront. Drifting without steering restores all four at half the usual rate.
    float rearTarget = StiffnessRear, factor = 2 * dt();
    if (driftMode && steerInput != 0) {
        rearTarget = 0.1f;
    } else if (driftMode) {
        factor = dt();
    }
    RearLeftFriction.stiffness = smoothStepToward(RearLeftFriction.stiffness, rearTarget, factor);
    RearRightFriction.stiffness = smoothStepToward(RearRightFriction.stiffness, rearTarget, factor);
    FrontLeftFriction.stiffness =
        smoothStepToward(FrontLeftFriction.stiffness, StiffnessFront, factor);
    FrontRightFriction.stiffness =
        smoothStepToward(FrontRightFriction.stiffness, StiffnessFront, factor);
    applyFriction();
}

// Sets the share of the motor input for each side, which Engine multiplies in. The shares come
// from the rear pair's rpm even when the front pair is driven.
void CarControllerV2::Differantial() {
    if (!useDifferantial || !Wheel_RR || !Wheel_RL) {
        differantialRatioLeft = differantialRatioRight = 1;
        return;
    }
    const float r = Wheel_RR->rpm(), l = Wheel_RL->rpm();
    differantialDifference = std::clamp(std::abs(r) - std::abs(l), -100.0f, 100.0f);
    const float s = r + l;
    // At rest the quotients are +inf and both shares are whole. Rolling back a hair (s just
    // below 0) would flip them to 0 and leave a bicycle at rest unable to pedal off, so the
    // shares are whole whenever the rear pair is not rolling forward.
    if (s <= 0) {
        differantialRatioRight = differantialRatioLeft = 1;
        return;
    }
    // The faster side keeps its whole share and the slower one gives some up. With r = 120 and l =
    // 80 the difference is 40 and the sum 200: right is 245 / 200, clamped to 1, and left is 165 /
    // 200 = 0.825. The added 5 keeps both shares whole when the difference is 5 rpm or less.
    differantialRatioRight = clamp01((differantialDifference + s + 5) / s);
    differantialRatioLeft = clamp01((s + 5 - differantialDifference) / s);
}

// The steps depend on their order: Speed feeds the drag, steering limit, sounds and torque, and
// EngineRPM feeds the pitch. SteerAngle is left for MobileSteeringInputs to use.
void CarControllerV2::Engine() {
    if (!body_) return;
    const auto& keys = EngineTorqueCurve.keys();
    const int n = static_cast<int>(keys.size());
    const bool curveOk = n >= 2;
    // CurrentGear is a public field that may lie outside the curve, so it is clamped before it
    // indexes the keys.
    const int gear = std::clamp(CurrentGear, 0, std::max(0, n - 1));
    // 1. gear multiplier
    if (!curveOk) {
        gearTimeMultiplier = 1;
        Log::info("You DID NOT CREATE any engine torque curve keys!, Please create 1 key at "
                  "least...");
    } else {
        // A later key time lowers the multiplier: time 60 with maxSpeed 180 gives 1 - 60 / 540 =
        // 0.89. The last gear but one has its time divided by gearShiftRate first, so with a rate
        // of 10 it gives 0.99.
        const float t = keys[static_cast<size_t>(gear)].time;
        if (gear == n - 2)
            gearTimeMultiplier = (-t / gearShiftRate) / (maxSpeed * 3) + 1;
        else
            gearTimeMultiplier = -t / (maxSpeed * 3) + 1;
    }
    // 2. speed, 3. yaw assist
    const Vec3 velocity = body_->velocity();
    // Speed is three times the body's velocity, in whatever direction it moves; 10 reads as 30.
    // The speed thresholds in this class are on this scale.
    Speed = glm::length(velocity) * 3;
    // Tilt steering is not limited, but the assist is: full lock is the most it may add.
    const float assistSteer = std::clamp(steerInput, -1.0f, 1.0f);
    // The product of both inputs makes the assist vanish while idling or steering straight, and
    // change sign when the brake is held.
    body_->addRelativeTorque({0, motorInput * assistSteer * stabilizerAssistance * 10, 0});
    // 4. acceleration, 5. drag
    const float f = node().inverseTransformDirection(velocity).z;
    // Forward acceleration is the change since the last physics step, so lastVelocity must be
    // replaced after this line and not before.
    acceleration = (f - lastVelocity) / engine().time().fixedDeltaTime;
    lastVelocity = f;
    // Below 100 the drag rises with acceleration, from 0 when steady or slowing to 1 at 30; an
    // acceleration of 15 gives 0.5.
    body_->setDrag(Speed < 100 ? clamp01(acceleration / 30) : 0.04f);
    // 6. steering limit
    float target = defSteerAngle;
    // With defSteerAngle at 20 and the default limits, the target is 30 below a Speed of 40, 20
    // from 40 to 80, and 10 above 80.
    if (Speed > HighSpeedSteerAngleAtSpeed)
        target = HighSpeedSteerAngle;
    else if (Speed < LowestSpeedSteerAngleAtSpeed)
        target = defSteerAngle * 1.5f;
    SteerAngle = smoothStepToward(SteerAngle, target, 5 * dt());
    // 7. engine rpm
    const float fr = Wheel_FR ? Wheel_FR->rpm() : 0, fl = Wheel_FL ? Wheel_FL->rpm() : 0;
    const float m = motorInput, k = gearShiftRate;
    // Under braking the right wheel's term is clamped to zero and the left one counts alone. At
    // full throttle with both wheels at 100 rpm and a rate of 10 this is 2000; halved, with ratio
    // and multiplier 1, it adds 1000 to MinEngineRPM.
    const float base = std::abs(clamp01(m) * fr * k + fl * k * m);
    // GearRatio may be shorter than the curve, so a gear without an entry uses a ratio of 1.
    const float g = curveOk && gear < static_cast<int>(GearRatio.size())
                        ? GearRatio[static_cast<size_t>(gear)]
                        : 1.0f;
    EngineRPM = base * 0.5f * g * gearTimeMultiplier + MinEngineRPM;
    // 8. reversing
    reversing = motorInput < 0 && fl < 50;
    // 9. sounds
    AudioSource* engineSrc = source(engineAudio);
    AudioSource* skidSrc = source(skidAudio);
    const float sdt = 5 * dt();
    if (engineSrc) {
        engineSrc->setVolume(
            smoothStepToward(engineSrc->volume(), std::clamp(motorInput, 0.25f, 1.0f), sdt));
        float pitchTarget;
        if (Speed < 40 && !reversing && canBurnout) {
            // Pitch follows the pedal at low speed: it stays at 1 up to half input and reaches 2
            // at full input.
            pitchTarget = std::clamp(2 * motorInput, 1.0f, 2.0f);
            if (skidSrc)
                skidSrc->setVolume(smoothStepToward(skidSrc->volume(), clamp01(motorInput), sdt));
        } else if (Speed > 5) {
            // Above that range pitch follows the revs. With the default limits, about 4167 rpm
            // gives 3500 / 7000, so a pitch of 1.5.
            pitchTarget =
                1 + clamp01((EngineRPM - MinEngineRPM / 1.5f) / (MinEngineRPM + MaxEngineRPM));
        } else {
            pitchTarget = std::clamp(2 * motorInput, 1.0f, 2.0f);
        }
        engineSrc->pitch = smoothStepToward(engineSrc->pitch, pitchTarget, sdt);
    }
    // 10. motor torque on the driven pair
    Wheel* L = drivenLeft();
    Wheel* R = drivenRight();
    // Without a driven pair the step ends here, after speed, revs and sounds have been brought up
    // to date.
    if (!L || !R) return;
    if (Speed > maxSpeed) {
        L->setMotorTorque(0);
        R->setMotorTorque(0);
    } else if (!reversing) {
        const float c = EngineTorqueCurve.evaluate(Speed);
        // With the brake held but the wheel still at 50 rpm or more, reversing is false and the
        // clamp makes this zero, so Braking alone slows the bicycle.
        L->setMotorTorque(EngineTorque * clamp01(motorInput * differantialRatioLeft) * c);
        R->setMotorTorque(EngineTorque * clamp01(motorInput * differantialRatioRight) * c);
    }
    if (reversing) {
        // Reverse pulls with a third of EngineTorque, -200 at full input by default, and stops
        // pulling from a Speed of 30.
        const float torque = Speed < 30 ? motorInput * EngineTorque / 3 : 0;
        L->setMotorTorque(torque);
        R->setMotorTorque(torque);
    }
}

void CarControllerV2::Chassis() {
    if (!body_ || !chassis) return;
    const Vec3 w = body_->angularVelocity();
    // The lean eases toward the body's turning rate times its multiplier, and the clamp on the
    // stored value keeps a hard spin from tipping the chassis beyond 3 degrees here and 5 below.
    verticalLean = std::clamp(smoothStepToward(verticalLean, w.x * chassisVerticalLean, 5 * dt()),
                              -3.0f, 3.0f);
    horizontalLean = std::clamp(
        smoothStepToward(horizontalLean, w.y * chassisHorizontalLean, 3 * dt()), -5.0f, 5.0f);
    const float q = chassis->localRotation().y;
    chassis->setLocalEulerAngles({verticalLean, q, horizontalLean});
}
