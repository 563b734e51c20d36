/*
 * Checks what the bicycle does to its wheel meshes, lamps and sounds. Most tests set its public
 * fields or wheel speeds and then call one of its update methods directly, so a single call can be
 * compared with a hand-worked figure; others step the world and let physics and input lead there.
 * The bicycle keeps its rotation, drift angle and lamp state between calls, so the order of calls
 * within a test matters.
 */
#include "platform/audio/AudioSource.h"
#include "platform/physics/Collider.h"
#include "platform/render/Light.h"
#include "vehicle/BicycleFixture.h"

using namespace platform;

namespace {

using Wheels = test::BicycleFixture;

TEST_F(Wheels, MeshesSitOnTheGroundOrHangInTheAir) {
    world.step(30, 0.02f); // settle on the ground
    car->WheelAlign();
    GroundHit hit;
    ASSERT_TRUE(car->Wheel_FL->getGroundHit(hit));
    const float r = car->Wheel_FL->radius();
    // The mesh centre belongs one wheel radius above the point where the wheel touches the ground.
    EXPECT_NEAR(car->FrontLeftWheelT->position().y, hit.point.y + r, 0.01f);

    // No physics step follows the move, so the bicycle has not begun to fall and WheelAlign alone
    // accounts for the new mesh position. Without ground in reach, the wheel hangs at the full
    // length of its suspension.
    body().moveTo(car->node().position() + Vec3(0, 5, 0), car->node().rotation());
    car->WheelAlign(); // nothing below within reach
    Node& contact = car->Wheel_FL->node();
    const Vec3 centre = contact.transformPoint(car->Wheel_FL->center());
    EXPECT_NEAR(car->FrontLeftWheelT->position().y, centre.y - car->Wheel_FL->suspensionDistance(),
                1e-4);
}

TEST_F(Wheels, DrivenWheelsSpinTwiceAsFastUnderLowSpeedPedalling) {
    setWheelRpm(100, 100, 100, 100);
    car->Speed = 10;
    car->motorInput = 1;
    const float front0 = car->RotationValueFL, rear0 = car->RotationValueRL;
    car->WheelAlign(); // rear wheels add their spin after turning the mesh
    car->WheelAlign();
    const float dt = world.engine().time().deltaTime;
    // One rpm is 6 degrees per second, so two calls at 100 rpm add 2 * 100 * 6 * dt: 24 degrees
    // for a dt of 0.02. The rear pair turns at 12 per rpm and gains 48.
    EXPECT_NEAR(car->RotationValueFL - front0, 2 * 100 * 6 * dt, 1e-3);
    EXPECT_NEAR(car->RotationValueRL - rear0, 2 * 100 * 12 * dt, 1e-3); // rear pair driven
    // Speed and throttle stay as they were, so this flag alone brings the rear wheels back to
    // their true rate.
    car->canBurnout = false;
    const float rear1 = car->RotationValueRL;
    car->WheelAlign();
    EXPECT_NEAR(car->RotationValueRL - rear1, 100 * 6 * dt, 1e-3);
}

TEST_F(Wheels, DriftAngleFollowsTheRearSlipUpToItsLimit) {
    world.step(30, 0.02f); // settle on the ground
    // Sliding almost straight sideways: the rear wheel's slip angle is far past the limit.
    body().setVelocity(car->node().right() * 6.0f + car->node().forward() * 0.5f);
    world.step(1, 0.02f);
    GroundHit hit;
    ASSERT_TRUE(car->Wheel_RR->getGroundHit(hit));
    // The slip must be well beyond the 35 degree limit, or the check below could pass without the
    // limit being applied. The velocity set above points about 85 degrees off straight ahead, as
    // atan(6 / 0.5).
    ASSERT_GT(std::abs(hit.sidewaysSlip), 60.0f);
    for (int i = 0; i < 400; ++i) // the same hit each time: the angle settles on its target
        car->WheelAlign();
    EXPECT_NEAR(std::abs(car->driftAngle), 35.0f, 0.1f);
    EXPECT_EQ(car->driftAngle > 0, hit.sidewaysSlip > 0) << "it leans with the slip";
}

// The slips count without their sign and are added: (2 + 9) / 10 gives 1.1, so the result is not
// capped at 1. When neither slip is large enough, as with 3 and 6, the current volume fades by the
// time step instead, from 0.5 to 0.48.
struct SkidCase {
    float current, side, fwd, expected;
};
class SkidVolume : public ::testing::TestWithParam<SkidCase> {};
TEST_P(SkidVolume, FollowsTheSlips) {
    const auto& c = GetParam();
    EXPECT_NEAR(CarControllerV2::skidVolume(c.current, c.side, c.fwd, 0.02f), c.expected, 1e-5);
}
INSTANTIATE_TEST_SUITE_P(Table, SkidVolume,
                         ::testing::Values(SkidCase{0, 6, 0, 0.6f}, SkidCase{0, -6, 0, 0.6f},
                                           SkidCase{0, 0, 8, 0.8f}, SkidCase{0.5f, 3, 6, 0.48f},
                                           SkidCase{0.2f, 2, 9, 1.1f}));

struct CrashCase {
    const char* name;
    float impact;
    const char* mineLayer;
    const char* otherLayer;
    bool plays;
};
class CrashSound : public test::BicycleFixture, public ::testing::WithParamInterface<CrashCase> {};

TEST_P(CrashSound, PlaysOnlyForHardImpactsOffTheRoad) {
    const auto& c = GetParam();
    SceneObject* other = world.engine().createObject("Thing");
    other->setLayer(world.engine().layers().numberOf(c.otherLayer));
    Collider* mine = world.find("Player1/Collider")->getComponent<Collider>();
    mine->object()->setLayer(world.engine().layers().numberOf(c.mineLayer));
    Collision hit;
    // The collision is built by hand and passed straight to the handler, so no physics step is
    // involved. The contact carries the bicycle's own collider, whose layer tells a wheel from the
    // frame.
    hit.contacts.push_back({Vec3(0, 1, 1), Vec3(0, 0, -1), mine, nullptr, 0});
    hit.relativeVelocity = {0, 0, c.impact};
    hit.other = other;
    car->onCollisionEnter(hit);
    AudioSource* crash = car->crashAudio->object()->getComponent<AudioSource>();
    EXPECT_EQ(crash->isPlaying(), c.plays);
    if (c.plays) {
        EXPECT_GE(crash->pitch, 1.0f);
        EXPECT_LE(crash->pitch, 1.2f);
        EXPECT_TRUE(crash->clip);
    }
}

// The first two rows enclose the impact threshold of 5. The last two are well above it and stay
// silent because of a layer: the road on the other side, or a wheel on the bicycle's. The names
// become part of the test names, so they must be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(Table, CrashSound,
                         ::testing::Values(CrashCase{"Soft", 4.9f, "CarCollider", "Default", false},
                                           CrashCase{"Hard", 5.1f, "CarCollider", "Default", true},
                                           CrashCase{"OnTheRoad", 9, "CarCollider", "Road", false},
                                           CrashCase{"OnAWheel", 9, "Wheel", "Default", false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Wheels, LampsFollowBrakingAndTheLightKey) {
    Light& brake = *car->BrakeLights[0];
    Light& reverse = *car->ReverseLights[0];
    setWheelRpm(60, 60, 60, 60);
    car->motorInput = -0.5f;
    car->Lights();
    EXPECT_FLOAT_EQ(brake.intensity, 1);
    EXPECT_FLOAT_EQ(reverse.intensity, 0);
    // The throttle is still -0.5: the same input means braking while the wheels roll forward and
    // reversing once they have stopped.
    setWheelRpm(0, 0, 0, 0); // stopped: reverse lamps light, brake lamps fade
    car->Lights();
    EXPECT_FLOAT_EQ(reverse.intensity, 1);
    // The fade takes more than one call, so the lamp is only required to be dimmer, not dark.
    EXPECT_LT(brake.intensity, 1);
    Light& head = *car->HeadLights[0];
    EXPECT_FALSE(head.isActiveAndEnabled());
    input().keyEvent("l", true);
    world.step(1);
    EXPECT_TRUE(car->headLightsOn);
    EXPECT_TRUE(head.isActiveAndEnabled()); // the lamp shines, not just its switch
    // The lamps switch when the key goes down, so it has to be released for a frame before a
    // second press counts.
    input().keyEvent("l", false);
    world.step(1);
    input().keyEvent("l", true);
    world.step(1);
    EXPECT_FALSE(head.isActiveAndEnabled());
}

TEST_F(Wheels, EngineSoundRisesWithPedalling) {
    AudioSource* engineSrc = car->engineAudio->object()->getComponent<AudioSource>();
    AudioSource* skid = car->skidAudio->object()->getComponent<AudioSource>();
    // The loop already runs before any pedalling; riding changes its volume and pitch and does not
    // start it.
    EXPECT_TRUE(engineSrc->isPlaying());
    EXPECT_TRUE(engineSrc->loop);
    button("gasPedal").OnPointerDown();
    world.step(60, 0.02f);
    EXPECT_GT(engineSrc->volume(), 0.9f);
    EXPECT_GT(engineSrc->pitch, 1.5f);
    EXPECT_GT(skid->volume(), 0.5f); // pedalling drives the whirr below speed 40
}

} // namespace

namespace {

TEST_F(Wheels, RidingIntoAWallCrashesAudiblyAndStaysWhole) {
    AudioSource* crash = car->crashAudio->object()->getComponent<AudioSource>();
    button("gasPedal").OnPointerDown();
    bool crashed = false;
    // At most ten seconds of riding. The loop ends on the first frame the crash is heard, since
    // the sound could be over by a later check and the position below is meant to be that of the
    // impact.
    for (int i = 0; i < 500 && !crashed; ++i) {
        world.step(1, 0.02f);
        crashed = crash->isPlaying();
    }
    EXPECT_TRUE(crashed);
    EXPECT_GT(car->node().position().z, 27); // at the wall
    // The pedal is still held, so for two more seconds the bicycle pushes against the wall.
    world.step(100, 0.02f);
    EXPECT_TRUE(isFinite(car->node().position()));
    EXPECT_LT(car->node().position().z, 30); // not through it
    EXPECT_GT(car->node().up().y, 0.9f);     // still upright
}

} // namespace
