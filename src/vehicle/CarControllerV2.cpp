/*
 * Runs the player's bicycle: start prepares speed cap, wheels, sounds, gears and steering, after
 * which each frame handles settings, visuals and touch input while each physics step handles
 * gears, brakes, drive and steering. The canControl flag splits both loops, so the steps placed
 * before its check go on when the player has no control. Ride settings are compared with the last
 * applied copy every frame, so a change made during a ride takes effect without a restart.
 */
#include "vehicle/CarControllerV2.h"

#include "common/PrefKeys.h"
#include "platform/core/Engine.h"
#include "platform/core/KeyValueStore.h"
#include "platform/core/Log.h"
#include "platform/ui/Image.h"

using namespace platform;

// Refers to the controller that woke last; a later one replaces an earlier one.
Ref<CarControllerV2> CarControllerV2::insctance;

// Being listed here does not mean a set value lasts: start overwrites several of these fields,
// among them mobileController, fwd, rwd, GearRatio, defSteerAngle and guiWidth.
void CarControllerV2::describe(TypeInfo<CarControllerV2>& t) {
    using C = CarControllerV2;
    t.CC_FIELD(C, mobileController)
        .CC_FIELD(C, useAccelerometerForSteer)
        .CC_FIELD(C, steeringWheelControl)
        .CC_FIELD(C, demoGUI)
        .CC_FIELD(C, dashBoard)
        .CC_FIELD(C, gyroTiltMultiplier)
        .CC_FIELD(C, gasPedal)
        .CC_FIELD(C, brakePedal)
        .CC_FIELD(C, leftArrow)
        .CC_FIELD(C, rightArrow)
        .CC_FIELD(C, handBrakeGui)
        .CC_FIELD(C, Wheel_FL)
        .CC_FIELD(C, Wheel_FR)
        .CC_FIELD(C, Wheel_RL)
        .CC_FIELD(C, Wheel_RR)
        .CC_FIELD(C, FrontLeftWheelT)
        .CC_FIELD(C, FrontRightWheelT)
        .CC_FIELD(C, RearLeftWheelT)
        .CC_FIELD(C, RearRightWheelT)
        .CC_FIELD(C, Head)
        .CC_FIELD(C, ExtraRearWheels)
        .CC_FIELD(C, ExtraRearWheelsT)
        .CC_FIELD(C, SteeringWheel)
        .CC_FIELD(C, _wheelTypeChoise)
        .CC_FIELD(C, rwd)
        .CC_FIELD(C, fwd)
        .CC_FIELD(C, COM)
        .CC_FIELD(C, steeringAssistanceDivider)
        .CC_FIELD(C, driftAngle)
        // Scene-settable so a light bicycle can use a yaw assist its size can carry.
        .CC_FIELD(C, stabilizerAssistance)
        .CC_FIELD(C, canControl)
        .CC_FIELD(C, canBurnout)
        .CC_FIELD(C, driftMode)
        .CC_FIELD(C, gearShiftRate)
        .CC_FIELD(C, CurrentGear)
        .CC_FIELD(C, EngineTorqueCurve)
        .CC_FIELD(C, GearRatio)
        .CC_FIELD(C, EngineTorque)
        .CC_FIELD(C, MaxEngineRPM)
        .CC_FIELD(C, MinEngineRPM)
        .CC_FIELD(C, SteerAngle)
        .CC_FIELD(C, HighSpeedSteerAngle)
        .CC_FIELD(C, HighSpeedSteerAngleAtSpeed)
        .CC_FIELD(C, Speed)
        .CC_FIELD(C, Brake)
        .CC_FIELD(C, handbrakeStiffness)
        .CC_FIELD(C, maxSpeed)
        .CC_FIELD(C, useDifferantial)
        .CC_FIELD(C, differantialRatioRight)
        .CC_FIELD(C, differantialRatioLeft)
        .CC_FIELD(C, differantialDifference)
        .CC_FIELD(C, RotationValueFL)
        .CC_FIELD(C, RotationValueFR)
        .CC_FIELD(C, RotationValueRL)
        .CC_FIELD(C, RotationValueRR)
        .CC_FIELD(C, RotationValueExtra)
        .CC_FIELD(C, defSteerAngle)
        .CC_FIELD(C, StiffnessRear)
        .CC_FIELD(C, StiffnessFront)
        .CC_FIELD(C, reversing)
        .CC_FIELD(C, centerSteer)
        .CC_FIELD(C, headLightsOn)
        .CC_FIELD(C, acceleration)
        .CC_FIELD(C, lastVelocity)
        .CC_FIELD(C, gearTimeMultiplier)
        .CC_FIELD(C, skidClip)
        .CC_FIELD(C, crashClips)
        .CC_FIELD(C, engineClip)
        .CC_FIELD(C, EngineRPM)
        .CC_FIELD(C, speedOMeter)
        .CC_FIELD(C, speedOMeterNeedle)
        .CC_FIELD(C, kiloMeter)
        .CC_FIELD(C, kiloMeterNeedle)
        .CC_FIELD(C, needleRotation)
        .CC_FIELD(C, kMHneedleRotation)
        .CC_FIELD(C, smoothedNeedleRotation)
        .CC_FIELD(C, dashBoardFont)
        .CC_FIELD(C, guiWidth)
        .CC_FIELD(C, guiHeight)
        .CC_FIELD(C, WheelSlipPrefab)
        .CC_FIELD(C, chassis)
        .CC_FIELD(C, chassisVerticalLean)
        .CC_FIELD(C, chassisHorizontalLean)
        .CC_FIELD(C, horizontalLean)
        .CC_FIELD(C, verticalLean)
        .CC_FIELD(C, HeadLights)
        .CC_FIELD(C, BrakeLights)
        .CC_FIELD(C, ReverseLights)
        .CC_FIELD(C, steeringWheelMaximumSteerAngle)
        .CC_FIELD(C, steeringWheelGuiScale)
        .CC_FIELD(C, steeringWheelXOffset)
        .CC_FIELD(C, steeringWheelYOffset)
        .CC_FIELD(C, steeringWheelPivotPos)
        .CC_FIELD(C, steeringWheelResetPosSpeed)
        .CC_FIELD(C, steeringWheelTexture)
        .CC_FIELD(C, steeringWheelsteerAngle)
        .CC_FIELD(C, steeringWheelIsTouching)
        .CC_FIELD(C, steeringWheelTextureRect)
        .CC_FIELD(C, steeringWheelWheelCenter)
        .CC_FIELD(C, steeringWheelOldAngle)
        .CC_FIELD(C, touchPos)
        .CC_FIELD(C, JackAnim)
        .CC_FIELD(C, PedalAnim)
        .CC_FIELD(C, VehicleSpeed)
        .CC_METHOD(C, HideControlls);
    // motorInput and steerInput are state the scene does not set; inspection still shows them.
    t.property<float>(
         "motorInput", [](const C& c) { return c.motorInput; }, [](C&, float) {})
        .property<float>(
            "steerInput", [](const C& c) { return c.steerInput; }, [](C&, float) {});
}

void CarControllerV2::awake() {
    insctance = this;
    // A missing body is logged but does not stop the component, so code using body_ has to check
    // it, as start does.
    body_ = getComponent<Rigidbody>();
    if (!body_) Log::error(object()->path() + ": CarControllerV2 needs a Rigidbody on its object");
}

void CarControllerV2::onDestroy() {
    // Clears the reference only if it is still this one; otherwise destroying an old controller
    // would drop its replacement.
    if (insctance.get() == this) insctance.reset();
}

void CarControllerV2::start() {
    // 1. Speed cap of the chosen bicycle. A value outside the table rides bicycle 1 rather
    //    than reading past it.
    int cycle = engine().prefs().getInt(PrefKeys::SelectedCycle);
    // Bicycles count from 1: with three caps, 3 picks VehicleSpeed[2], while 0 and 4 both become
    // 1. With an empty table, maxSpeed is left alone.
    if (cycle < 1 || cycle > static_cast<int>(VehicleSpeed.size())) cycle = 1;
    if (!VehicleSpeed.empty()) {
        // A cap of 0 or less would divide the engine rpm by zero: keep the default then.
        const float cap = VehicleSpeed[static_cast<size_t>(cycle - 1)];
        if (std::isfinite(cap) && cap > 0)
            maxSpeed = cap;
        else
            Log::error(object()->path() + ": VehicleSpeed[" + std::to_string(cycle - 1) +
                       "] must be above 0, refused " + std::to_string(cap));
    }
    mobileController = true;
    // 2. Rider and pedals stand still until the bicycle moves under throttle.
    if (JackAnim) JackAnim->speed = 0;
    if (PedalAnim) setPedalSpeed(0);
    // This has to come before anything alters friction or SteerAngle, because it records their
    // starting values.
    SetWheelFrictions();
    SoundsInitialize();
    WheelTypeInit();
    GearInit();
    SteeringWheelInit();
    FollowRideSettings(true);
    // The step length belongs to the engine, not to this bicycle: with a slip prefab set, all
    // fixed updates run at 0.03 seconds, about 33 a second.
    if (WheelSlipPrefab) engine().setFixedDeltaTime(0.03f);
    if (body_) {
        // The offset of COM is in this node's unscaled units, so each axis is multiplied by the
        // scale: y = -0.5 at scale 2 gives -1. This fits a COM placed directly under this node.
        // Without one, the centre of mass is the node's origin.
        const Vec3 s = node().localScale();
        const Vec3 p = COM ? COM->localPosition() : Vec3(0);
        body_->setCenterOfMass({p.x * s.x, p.y * s.y, p.z * s.z});
        body_->setMaxAngularVelocity(5);
    }
    // Whole-number arithmetic drops the half pixel: a width of 1281 gives 640 - 200 = 440.
    guiWidth = static_cast<float>(static_cast<int>(engine().screenSize().x) / 2 - 200);
}

void CarControllerV2::SetWheelFrictions() {
    if (Wheel_RL) RearLeftFriction = Wheel_RL->sidewaysFriction();
    if (Wheel_RR) RearRightFriction = Wheel_RR->sidewaysFriction();
    if (Wheel_FL) FrontLeftFriction = Wheel_FL->sidewaysFriction();
    if (Wheel_FR) FrontRightFriction = Wheel_FR->sidewaysFriction();
    // One slot for each extra rear wheel, so both lists can share an index.
    RotationValueExtra.assign(ExtraRearWheels.size(), 0.0f);
    // The left wheel stands for its whole axle here, and a missing one counts as stiffness 1.
    StiffnessRear = Wheel_RL ? Wheel_RL->sidewaysFriction().stiffness : 1.0f;
    StiffnessFront = Wheel_FL ? Wheel_FL->sidewaysFriction().stiffness : 1.0f;
    // Calling this again after SteerAngle has changed would lose the original angle.
    defSteerAngle = SteerAngle;
}

// Each sound gets a child object of its own, placed at the bicycle and moving with it. The engine
// and skid loops start at once at volume 0, so they are already running when their volume is
// raised; the crash source starts with no clip and waits for one.
void CarControllerV2::SoundsInitialize() {
    auto make = [&](const char* name, float minDistance, float volume, const Asset<AudioClip>& clip,
                    bool loopAndPlay) {
        SceneObject* o = engine().createObject(name, object());
        o->node().setPositionAndRotation(node().position(), node().rotation());
        auto* src = o->addComponent<AudioSource>();
        src->minDistance = minDistance;
        src->playOnAwake = false;
        src->setVolume(volume);
        src->clip = clip;
        if (loopAndPlay) {
            src->loop = true;
            src->play();
        }
        // The node is handed back rather than the audio source; source() finds the component from
        // it again.
        return Ref<Node>(&o->node());
    };
    engineAudio = make("EngineSound", 5, 0, engineClip, true);
    skidAudio = make("SkidSound", 10, 0, skidClip, true);
    crashAudio = make("CrashSound", 10, 1, Asset<AudioClip>(), false);
}

void CarControllerV2::WheelTypeInit() {
    // Any other choice leaves both flags false, which drivenLeft and drivenRight treat as front
    // drive.
    fwd = _wheelTypeChoise == WheelType::FWD;
    rwd = _wheelTypeChoise == WheelType::RWD;
}

void CarControllerV2::GearInit() {
    // Each key of the torque curve becomes one gear, in key order, with the key's value as its
    // ratio: values 3, 2, 1 make three gears. Ratios set beforehand are discarded, and an empty
    // curve leaves no gears.
    GearRatio.clear();
    for (const Keyframe& k : EngineTorqueCurve.keys())
        GearRatio.push_back(k.value);
}

// At the start everything is applied, since applied_ holds nothing useful yet. Later calls return
// at once unless some setting differs.
void CarControllerV2::FollowRideSettings(bool atStart) {
    const RideSettings now = RideSettings::read(engine().prefs(), atStart);
    if (!atStart && now == applied_) return;
    if (atStart || now.steering != applied_.steering) {
        using S = RideSettings::Steering;
        // Scene leaves both flags as they are. Tilt and Wheel each switch on their own flag and
        // clear the other, and any remaining choice clears both.
        if (now.steering != S::Scene) {
            useAccelerometerForSteer = now.steering == S::Tilt;
            steeringWheelControl = now.steering == S::Wheel;
        }
    }
    buttonSteerRate = now.buttonRate;
    gyroTiltMultiplier = now.tiltGain;
    tiltNeutral = now.tiltNeutral;
    // The steering wheel is set up again only when the hand changes, so adjusting the tilt gain,
    // for example, does not disturb it.
    if (atStart || now.leftHanded != applied_.leftHanded) {
        wheelOnRight = now.leftHanded;
        SteeringWheelInit();
    }
    // This must stay last: the comparisons above need the previous values.
    applied_ = now;
}

void CarControllerV2::update() {
    // Settings come first so that the rest of the frame already works with the new ones.
    FollowRideSettings();
    RiderAnimation();
    WheelAlign();
    // Rider animation and wheel alignment stay above this check, so the bicycle keeps its moving
    // look after control is taken away.
    if (!canControl) return;
    Lights();
    TouchScreenControlling();
    if (steeringWheelControl) SteeringWheelTouches();
    if (chassis) Chassis();
}

void CarControllerV2::fixedUpdate() {
    ShiftGears();
    SkidAudio();
    Braking();
    Differantial();
    // Gears, skid sound, braking and differential have already run, so a bicycle without control
    // can still be slowed; only drive and steering stop here.
    if (!canControl) return;
    Engine();
    MobileSteeringInputs();
    if (steeringWheelControl) SteeringWheelControlling();
}

void CarControllerV2::onImmediateGui() {
    if (canControl) DrawOverlay();
}

void CarControllerV2::HideControlls() {
    // Switched off controls look it: a player pressing a pedal that no longer drives sees why.
    constexpr float kOffAlpha = 0.35f; // of each picture's own opacity
    for (auto* b : {gasPedal.get(), brakePedal.get(), rightArrow.get(), leftArrow.get()}) {
        // The enabled flag doubles as the mark of a dimmed button. Without this check a second
        // call would dim again, from 1 to 0.35 to 0.1225. The earlier opacities are not stored, so
        // switching a button back on does not brighten it.
        if (!b || !b->enabled()) continue; // already off (and dimmed)
        b->setEnabled(false);
        for (Image* picture : b->object()->getComponentsInChildren<Image>(true))
            picture->color.a *= kOffAlpha;
    }
}

float CarControllerV2::dt() const {
    return engine().time().dt();
}

PhysicsWorld* CarControllerV2::physics() {
    // Only a successful lookup is kept: while the module is absent this returns null and tries
    // again on the next call.
    if (!physics_) physics_ = engine().module<PhysicsWorld>();
    return physics_;
}

AudioSource* CarControllerV2::source(const Ref<Node>& n) const {
    // Null both for an empty reference and for an object without an audio source, so callers need
    // to check.
    return n ? n->object()->getComponent<AudioSource>() : nullptr;
}

CarControllerV2::Wheel* CarControllerV2::drivenLeft() const {
    // Rear drive takes the rear wheel and everything else the front, so the result depends on
    // WheelTypeInit having run. It is null if that wheel is not set.
    return rwd ? Wheel_RL.get() : Wheel_FL.get();
}
CarControllerV2::Wheel* CarControllerV2::drivenRight() const {
    return rwd ? Wheel_RR.get() : Wheel_FR.get();
}
