#include "vehicle/CarControllerV2.h"

#include "common/PrefKeys.h"
#include "platform/core/Engine.h"
#include "platform/core/KeyValueStore.h"
#include "platform/core/Log.h"

using namespace platform;

Ref<CarControllerV2> CarControllerV2::insctance;

void CarControllerV2::describe(TypeInfo<CarControllerV2>& t) {
    using C = CarControllerV2;
    t.field("mobileController", &C::mobileController)
        .field("useAccelerometerForSteer", &C::useAccelerometerForSteer)
        .field("steeringWheelControl", &C::steeringWheelControl)
        .field("demoGUI", &C::demoGUI)
        .field("dashBoard", &C::dashBoard)
        .field("gyroTiltMultiplier", &C::gyroTiltMultiplier)
        .field("gasPedal", &C::gasPedal)
        .field("brakePedal", &C::brakePedal)
        .field("leftArrow", &C::leftArrow)
        .field("rightArrow", &C::rightArrow)
        .field("handBrakeGui", &C::handBrakeGui)
        .field("Wheel_FL", &C::Wheel_FL)
        .field("Wheel_FR", &C::Wheel_FR)
        .field("Wheel_RL", &C::Wheel_RL)
        .field("Wheel_RR", &C::Wheel_RR)
        .field("FrontLeftWheelT", &C::FrontLeftWheelT)
        .field("FrontRightWheelT", &C::FrontRightWheelT)
        .field("RearLeftWheelT", &C::RearLeftWheelT)
        .field("RearRightWheelT", &C::RearRightWheelT)
        .field("Head", &C::Head)
        .field("ExtraRearWheels", &C::ExtraRearWheels)
        .field("ExtraRearWheelsT", &C::ExtraRearWheelsT)
        .field("SteeringWheel", &C::SteeringWheel)
        .field("_wheelTypeChoise", &C::_wheelTypeChoise)
        .field("rwd", &C::rwd)
        .field("fwd", &C::fwd)
        .field("COM", &C::COM)
        .field("steeringAssistanceDivider", &C::steeringAssistanceDivider)
        .field("driftAngle", &C::driftAngle)
        // Scene-settable so a light bicycle can use a yaw assist its size can carry.
        .field("stabilizerAssistance", &C::stabilizerAssistance)
        .field("canControl", &C::canControl)
        .field("canBurnout", &C::canBurnout)
        .field("driftMode", &C::driftMode)
        .field("gearShiftRate", &C::gearShiftRate)
        .field("CurrentGear", &C::CurrentGear)
        .field("EngineTorqueCurve", &C::EngineTorqueCurve)
        .field("GearRatio", &C::GearRatio)
        .field("EngineTorque", &C::EngineTorque)
        .field("MaxEngineRPM", &C::MaxEngineRPM)
        .field("MinEngineRPM", &C::MinEngineRPM)
        .field("SteerAngle", &C::SteerAngle)
        .field("HighSpeedSteerAngle", &C::HighSpeedSteerAngle)
        .field("HighSpeedSteerAngleAtSpeed", &C::HighSpeedSteerAngleAtSpeed)
        .field("Speed", &C::Speed)
        .field("Brake", &C::Brake)
        .field("handbrakeStiffness", &C::handbrakeStiffness)
        .field("maxSpeed", &C::maxSpeed)
        .field("useDifferantial", &C::useDifferantial)
        .field("differantialRatioRight", &C::differantialRatioRight)
        .field("differantialRatioLeft", &C::differantialRatioLeft)
        .field("differantialDifference", &C::differantialDifference)
        .field("RotationValueFL", &C::RotationValueFL)
        .field("RotationValueFR", &C::RotationValueFR)
        .field("RotationValueRL", &C::RotationValueRL)
        .field("RotationValueRR", &C::RotationValueRR)
        .field("RotationValueExtra", &C::RotationValueExtra)
        .field("defSteerAngle", &C::defSteerAngle)
        .field("StiffnessRear", &C::StiffnessRear)
        .field("StiffnessFront", &C::StiffnessFront)
        .field("reversing", &C::reversing)
        .field("centerSteer", &C::centerSteer)
        .field("headLightsOn", &C::headLightsOn)
        .field("acceleration", &C::acceleration)
        .field("lastVelocity", &C::lastVelocity)
        .field("gearTimeMultiplier", &C::gearTimeMultiplier)
        .field("skidClip", &C::skidClip)
        .field("crashClips", &C::crashClips)
        .field("engineClip", &C::engineClip)
        .field("EngineRPM", &C::EngineRPM)
        .field("speedOMeter", &C::speedOMeter)
        .field("speedOMeterNeedle", &C::speedOMeterNeedle)
        .field("kiloMeter", &C::kiloMeter)
        .field("kiloMeterNeedle", &C::kiloMeterNeedle)
        .field("needleRotation", &C::needleRotation)
        .field("kMHneedleRotation", &C::kMHneedleRotation)
        .field("smoothedNeedleRotation", &C::smoothedNeedleRotation)
        .field("dashBoardFont", &C::dashBoardFont)
        .field("guiWidth", &C::guiWidth)
        .field("guiHeight", &C::guiHeight)
        .field("WheelSlipPrefab", &C::WheelSlipPrefab)
        .field("chassis", &C::chassis)
        .field("chassisVerticalLean", &C::chassisVerticalLean)
        .field("chassisHorizontalLean", &C::chassisHorizontalLean)
        .field("horizontalLean", &C::horizontalLean)
        .field("verticalLean", &C::verticalLean)
        .field("HeadLights", &C::HeadLights)
        .field("BrakeLights", &C::BrakeLights)
        .field("ReverseLights", &C::ReverseLights)
        .field("steeringWheelMaximumSteerAngle", &C::steeringWheelMaximumSteerAngle)
        .field("steeringWheelGuiScale", &C::steeringWheelGuiScale)
        .field("steeringWheelXOffset", &C::steeringWheelXOffset)
        .field("steeringWheelYOffset", &C::steeringWheelYOffset)
        .field("steeringWheelPivotPos", &C::steeringWheelPivotPos)
        .field("steeringWheelResetPosSpeed", &C::steeringWheelResetPosSpeed)
        .field("steeringWheelTexture", &C::steeringWheelTexture)
        .field("steeringWheelsteerAngle", &C::steeringWheelsteerAngle)
        .field("steeringWheelIsTouching", &C::steeringWheelIsTouching)
        .field("steeringWheelTextureRect", &C::steeringWheelTextureRect)
        .field("steeringWheelWheelCenter", &C::steeringWheelWheelCenter)
        .field("steeringWheelOldAngle", &C::steeringWheelOldAngle)
        .field("touchPos", &C::touchPos)
        .field("JackAnim", &C::JackAnim)
        .field("PedalAnim", &C::PedalAnim)
        .field("VehicleSpeed", &C::VehicleSpeed)
        .method("HideControlls", &C::HideControlls);
    // motorInput and steerInput are state the scene does not set; inspection still shows them.
    t.property<float>(
         "motorInput", [](const C& c) { return c.motorInput; }, [](C&, float) {})
        .property<float>(
            "steerInput", [](const C& c) { return c.steerInput; }, [](C&, float) {});
}

void CarControllerV2::awake() {
    insctance = this;
    body_ = getComponent<Rigidbody>();
    if (!body_) Log::error(object()->path() + ": CarControllerV2 needs a Rigidbody on its object");
}

void CarControllerV2::onDestroy() {
    if (insctance.get() == this) insctance.reset();
}

void CarControllerV2::start() {
    // 1. Speed cap of the chosen bicycle. A value outside the table rides bicycle 1 rather
    //    than reading past it.
    int cycle = engine().prefs().getInt(PrefKeys::SelectedCycle);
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
    SetWheelFrictions();
    SoundsInitialize();
    WheelTypeInit();
    GearInit();
    SteeringWheelInit();
    FollowRideSettings(true);
    if (WheelSlipPrefab) engine().setFixedDeltaTime(0.03f);
    if (body_) {
        const Vec3 s = node().localScale();
        const Vec3 p = COM ? COM->localPosition() : Vec3(0);
        body_->setCenterOfMass({p.x * s.x, p.y * s.y, p.z * s.z});
        body_->setMaxAngularVelocity(5);
    }
    guiWidth = static_cast<float>(static_cast<int>(engine().screenSize().x) / 2 - 200);
}

void CarControllerV2::SetWheelFrictions() {
    if (Wheel_RL) RearLeftFriction = Wheel_RL->sidewaysFriction();
    if (Wheel_RR) RearRightFriction = Wheel_RR->sidewaysFriction();
    if (Wheel_FL) FrontLeftFriction = Wheel_FL->sidewaysFriction();
    if (Wheel_FR) FrontRightFriction = Wheel_FR->sidewaysFriction();
    RotationValueExtra.assign(ExtraRearWheels.size(), 0.0f);
    StiffnessRear = Wheel_RL ? Wheel_RL->sidewaysFriction().stiffness : 1.0f;
    StiffnessFront = Wheel_FL ? Wheel_FL->sidewaysFriction().stiffness : 1.0f;
    defSteerAngle = SteerAngle;
}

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
        return Ref<Node>(&o->node());
    };
    engineAudio = make("EngineSound", 5, 0, engineClip, true);
    skidAudio = make("SkidSound", 10, 0, skidClip, true);
    crashAudio = make("CrashSound", 10, 1, Asset<AudioClip>(), false);
}

void CarControllerV2::WheelTypeInit() {
    fwd = _wheelTypeChoise == WheelType::FWD;
    rwd = _wheelTypeChoise == WheelType::RWD;
}

void CarControllerV2::GearInit() {
    GearRatio.clear();
    for (const Keyframe& k : EngineTorqueCurve.keys())
        GearRatio.push_back(k.value);
}

void CarControllerV2::FollowRideSettings(bool atStart) {
    const RideSettings now = RideSettings::read(engine().prefs(), atStart);
    if (!atStart && now == applied_) return;
    if (atStart || now.steering != applied_.steering) {
        using S = RideSettings::Steering;
        if (now.steering != S::Scene) {
            useAccelerometerForSteer = now.steering == S::Tilt;
            steeringWheelControl = now.steering == S::Wheel;
        }
    }
    buttonSteerRate = now.buttonRate;
    gyroTiltMultiplier = now.tiltGain;
    tiltNeutral = now.tiltNeutral;
    if (atStart || now.leftHanded != applied_.leftHanded) {
        wheelOnRight = now.leftHanded;
        SteeringWheelInit();
    }
    applied_ = now;
}

void CarControllerV2::update() {
    FollowRideSettings();
    RiderAnimation();
    WheelAlign();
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
    if (!canControl) return;
    Engine();
    MobileSteeringInputs();
    if (steeringWheelControl) SteeringWheelControlling();
}

void CarControllerV2::onImmediateGui() {
    if (canControl) DrawOverlay();
}

void CarControllerV2::HideControlls() {
    for (auto* b : {gasPedal.get(), brakePedal.get(), rightArrow.get(), leftArrow.get()})
        if (b) b->setEnabled(false);
}

float CarControllerV2::dt() const {
    return engine().time().dt();
}

PhysicsWorld* CarControllerV2::physics() {
    if (!physics_) physics_ = engine().module<PhysicsWorld>();
    return physics_;
}

AudioSource* CarControllerV2::source(const Ref<Node>& n) const {
    return n ? n->object()->getComponent<AudioSource>() : nullptr;
}

CarControllerV2::Wheel* CarControllerV2::drivenLeft() const {
    return rwd ? Wheel_RL.get() : Wheel_FL.get();
}
CarControllerV2::Wheel* CarControllerV2::drivenRight() const {
    return rwd ? Wheel_RR.get() : Wheel_FR.get();
}
