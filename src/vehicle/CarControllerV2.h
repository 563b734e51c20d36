#pragma once

#include "common/Bicycles.h"
#include "common/RideSettings.h"
#include "platform/anim/Animation.h"
#include "platform/anim/Animator.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/SceneObject.h"
#include "platform/core/TypeInfo.h"
#include "platform/input/Touch.h"
#include "platform/physics/Collision.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/WheelContact.h"
#include "platform/render/Light.h"
#include "platform/render/Texture.h"
#include "platform/scene/Prefab.h"
#include "vehicle/HoldButton.h"

#include <vector>

enum class WheelType { FWD = 0, RWD = 1 };
CC_ENUM(WheelType, {"FWD", WheelType::FWD}, {"RWD", WheelType::RWD})

// The ridden bicycle: one rigid body on four wheel contacts. Start-up reads the chosen
// bicycle's speed cap; every frame the rider, wheels, lamps and lean follow the controls;
// every physics step the gears, brakes, torque split, motor and steering act on the contacts.
class CarControllerV2 : public platform::Behaviour {
public:
    template <class T> using Ref = platform::Ref<T>;
    template <class T> using Asset = platform::Asset<T>;
    using Vec2 = platform::Vec2;
    using Wheel = platform::WheelContact;

    static Ref<CarControllerV2> insctance;

    bool mobileController = false;
    bool useAccelerometerForSteer = false;
    bool steeringWheelControl = false;
    bool demoGUI = false;
    bool dashBoard = false;
    float gyroTiltMultiplier = 2;
    Ref<HoldButton> gasPedal, brakePedal, leftArrow, rightArrow, handBrakeGui;
    Ref<Wheel> Wheel_FL, Wheel_FR, Wheel_RL, Wheel_RR;
    Ref<platform::Node> FrontLeftWheelT, FrontRightWheelT, RearLeftWheelT, RearRightWheelT;
    Ref<platform::Node> Head;
    std::vector<Ref<Wheel>> ExtraRearWheels;
    std::vector<Ref<platform::Node>> ExtraRearWheelsT;
    Ref<platform::Node> SteeringWheel;
    WheelType _wheelTypeChoise = WheelType::FWD;
    bool rwd = false;
    bool fwd = true;
    Ref<platform::Node> COM;
    int steeringAssistanceDivider = 5;
    float driftAngle = 0;
    float stabilizerAssistance = 500;
    bool canControl = true;
    bool canBurnout = true;
    bool driftMode = false;
    float gearShiftRate = 10;
    int CurrentGear = 0;
    platform::Curve EngineTorqueCurve;
    std::vector<float> GearRatio;
    float EngineTorque = 600;
    float MaxEngineRPM = 6000;
    float MinEngineRPM = 1000;
    float SteerAngle = 20;
    float LowestSpeedSteerAngleAtSpeed = 40;
    float HighSpeedSteerAngle = 10;
    float HighSpeedSteerAngleAtSpeed = 80;
    float Speed = 0;
    float Brake = 200;
    float handbrakeStiffness = 0.1f;
    float maxSpeed = 180;
    bool useDifferantial = true;
    float differantialRatioRight = 0, differantialRatioLeft = 0;
    float differantialDifference = 0;
    float RotationValueFL = 0, RotationValueFR = 0, RotationValueRL = 0, RotationValueRR = 0;
    std::vector<float> RotationValueExtra;
    float defSteerAngle = 0;
    float StiffnessRear = 0, StiffnessFront = 0;
    bool reversing = false;
    bool centerSteer = false;
    bool headLightsOn = false;
    float acceleration = 0;
    float lastVelocity = 0;
    float gearTimeMultiplier = 0;
    Ref<platform::Node> skidAudio;
    Asset<platform::AudioClip> skidClip;
    Ref<platform::Node> crashAudio;
    std::vector<Asset<platform::AudioClip>> crashClips;
    Ref<platform::Node> engineAudio;
    Asset<platform::AudioClip> engineClip;
    int collisionForceLimit = 5;
    float EngineRPM = 0;
    float motorInput = 0;
    float steerInput = 0;
    Asset<platform::Texture> speedOMeter, speedOMeterNeedle, kiloMeter, kiloMeterNeedle;
    float needleRotation = 0, kMHneedleRotation = 0, smoothedNeedleRotation = 0;
    std::string dashBoardFont; // a font name; empty keeps the skin's
    float guiWidth = 0;
    float guiHeight = 0;
    Asset<platform::Prefab> WheelSlipPrefab;
    platform::FrictionCurve RearLeftFriction, RearRightFriction, FrontLeftFriction,
        FrontRightFriction;
    Ref<platform::Node> chassis;
    float chassisVerticalLean = 3;
    float chassisHorizontalLean = 3;
    float horizontalLean = 0, verticalLean = 0;
    std::vector<Ref<platform::Light>> HeadLights, BrakeLights, ReverseLights;
    float steeringWheelMaximumSteerAngle = 180;
    float steeringWheelGuiScale = 256;
    float steeringWheelXOffset = 30, steeringWheelYOffset = 30;
    Vec2 steeringWheelPivotPos{0, 0};
    float steeringWheelResetPosSpeed = 200;
    Asset<platform::Texture> steeringWheelTexture;
    float steeringWheelsteerAngle = 0;
    bool steeringWheelIsTouching = false;
    platform::Rect steeringWheelTextureRect;
    Vec2 steeringWheelWheelCenter{0, 0};
    float steeringWheelOldAngle = 0;
    int touchId = -1;
    Vec2 touchPos{0, 0};
    Ref<platform::Animator> JackAnim;
    Ref<platform::Animation> PedalAnim;
    std::vector<float> VehicleSpeed = bicycleColumn(&Bicycle::speedCap);
    // The player's settings in force: how fast an arrow turns the steering (per second), the
    // sideways tilt that rides straight (g), and the on-screen wheel on the right-hand side.
    float buttonSteerRate = RideSettings::kButtonRate;
    float tiltNeutral = 0;
    bool wheelOnRight = false;
    // Whether the on-screen wheel is drawn and takes a finger this frame: not while a panel
    // lies over its centre or the level is held (see SteeringWheelTouches).
    bool steeringWheelShown = true;

    void HideControlls();

    void awake() override;
    void start() override;
    void update() override;
    void fixedUpdate() override;
    void onImmediateGui() override;
    void onCollisionEnter(const platform::Collision& collision) override;
    void onDestroy() override;

    static void describe(platform::TypeInfo<CarControllerV2>& t);

    // The drive-train and input routines, public so tests can run one at a time.
    void SetWheelFrictions();
    void SoundsInitialize();
    void WheelTypeInit();
    void GearInit();
    void SteeringWheelInit();
    void RiderAnimation();
    void WheelAlign();
    void Lights();
    void TouchScreenControlling();
    void Chassis();
    void ShiftGears();
    void SkidAudio();
    void Braking();
    void Differantial();
    void Engine();
    void MobileSteeringInputs();
    void SteeringWheelTouches();
    void SteeringWheelControlling();
    void DrawOverlay();
    // Applies the player's settings when they differ from those last applied (so the
    // diagnostic overlay's switches hold until the player changes a setting).
    void FollowRideSettings(bool atStart = false);

    platform::Rigidbody* body() const { return body_; }
    // Skid loudness from the front-right contact's slips (degrees sideways, percent forward).
    static float skidVolume(float current, float sidewaysSlip, float forwardSlip, float dt);

private:
    // What the controller reads from the input layer (nothing when there is none).
    static bool held(const Ref<HoldButton>& b); // present, held, switched on and shown
    bool handBrakeHeld() const;                 // "Jump" or the on-screen hand brake
    bool lightKeyPressed() const;
    platform::Vec3 tilt() const;
    std::vector<platform::Touch> touches() const;
    // Whether an on-screen element takes a finger at this point (pixels, origin bottom-left).
    bool uiTakes(Vec2 bottomLeft) const;
    void setPedalSpeed(float speed);
    Wheel* drivenLeft() const;
    Wheel* drivenRight() const;
    platform::AudioSource* source(const Ref<platform::Node>& node) const;
    void alignWheel(Wheel* c, platform::Node* mesh, float& rotation, bool front, bool driven,
                    int carColliderLayer);
    void applyFriction();
    float dt() const;
    // The engine's physics world, looked up once (it lives as long as the engine).
    platform::PhysicsWorld* physics();

    platform::Rigidbody* body_ = nullptr;
    platform::PhysicsWorld* physics_ = nullptr;
    RideSettings applied_;
};
