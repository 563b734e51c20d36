// Visible wheels, head and drift; skid and crash sounds; lamps.
#include "platform/core/Engine.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "vehicle/CarControllerV2.h"

#include <algorithm>
#include <cmath>

using namespace platform;

// Puts one visible wheel where its contact's suspension would hold it, then turns it. The running
// angle lives in the caller's rotation field, since it has to carry over from frame to frame.
void CarControllerV2::alignWheel(Wheel* c, Node* mesh, float& rotation, bool front, bool driven,
                                 int carColliderLayer) {
    if (!c || !mesh) return;
    // One rpm is 360 degrees in 60 seconds, so 6 turns rpm into degrees per second. A driven wheel
    // pedalled at a Speed below 20 is shown spinning twice as fast.
    const float k = driven && Speed < 20 && motorInput > 0 && canBurnout ? 12.0f : 6.0f;
    // The wheel's mesh is only ever drawn: an undrawn (headless) ride spent a tenth of its time
    // casting rays to place it. Its turn is still counted, as a drawn ride counts it.
    if (engine().nothingDrawn()) {
        rotation += c->rpm() * k * dt();
        return;
    }
    PhysicsWorld* world = physics();
    Node& cn = c->node();
    const float h = node().localScale().y;
    const Vec3 up = cn.up();
    const Vec3 o = cn.transformPoint(c->center());
    // The ray reaches as far as the tyre can at full suspension travel. Contact sizes are
    // unscaled, so each is multiplied by the bicycle's height scale.
    const float length = (c->suspensionDistance() + c->radius()) * h;
    RaycastHit hit;
    if (world && world->raycast(o, -up, length, hit)) {
        // A hit on the bicycle's own collider layer is not ground, and the mesh then keeps its
        // last position.
        if (!hit.collider || hit.collider->object()->layer() != carColliderLayer)
            mesh->setPosition(hit.point + up * c->radius() * h);
    } else {
        // With nothing in reach the wheel hangs at full suspension travel.
        mesh->setPosition(o - up * c->suspensionDistance() * h);
    }
    const Quat Q = cn.rotation();
    const float q = Q.z; // the node quaternion's z taken as degrees: at most a degree of roll
    const float drift = driftAngle / static_cast<float>(steeringAssistanceDivider);
    // A front wheel counts its turn before it is posed and also yaws with the steering and drift.
    // A rear wheel is posed first, so it shows the angle counted up to the previous call.
    if (front) {
        rotation += c->rpm() * k * dt();
        mesh->setRotation(Q * eulerToQuat({rotation, c->steerAngle() + drift, q}));
    } else {
        mesh->setRotation(Q * eulerToQuat({rotation, 0, q}));
        rotation += c->rpm() * k * dt();
    }
}

// The drift used for the wheels, the head and the steering wheel is the one left by the previous
// call; driftAngle is renewed near the end.
void CarControllerV2::WheelAlign() {
    const int carLayer = engine().layers().numberOf("CarCollider");
    alignWheel(Wheel_FL.get(), FrontLeftWheelT.get(), RotationValueFL, true, fwd, carLayer);
    const float drift = driftAngle / static_cast<float>(steeringAssistanceDivider);
    // The head follows the front-left wheel's yaw but not its rolling angle.
    if (Head && Wheel_FL && !engine().nothingDrawn())
        Head->setRotation(Wheel_FL->node().rotation() *
                          eulerToQuat({0, Wheel_FL->steerAngle() + drift, 0}));
    alignWheel(Wheel_FR.get(), FrontRightWheelT.get(), RotationValueFR, true, fwd, carLayer);
    alignWheel(Wheel_RL.get(), RearLeftWheelT.get(), RotationValueRL, false, rwd, carLayer);
    alignWheel(Wheel_RR.get(), RearRightWheelT.get(), RotationValueRR, false, rwd, carLayer);

    PhysicsWorld* world = physics();
    const float h = node().localScale().y;
    // The three lists are filled separately, and the shortest one bounds the loop so that no index
    // runs past an end.
    const size_t extras =
        std::min({ExtraRearWheels.size(), ExtraRearWheelsT.size(), RotationValueExtra.size()});
    // Unlike the main wheels, these cast their rays even when nothing is drawn, because a miss
    // also sets a brake torque that acts on the ride.
    for (size_t i = 0; i < extras; ++i) {
        Wheel* c = ExtraRearWheels[i].get();
        Node* mesh = ExtraRearWheelsT[i].get();
        if (!c || !mesh) continue;
        Node& cn = c->node();
        const Vec3 up = cn.up();
        const Vec3 o = cn.transformPoint(c->center());
        RaycastHit hit;
        if (world && world->raycast(o, -up, (c->suspensionDistance() + c->radius()) * h, hit)) {
            mesh->setPosition(hit.point + up * c->radius() * h);
        } else {
            mesh->setPosition(o - up * c->suspensionDistance() * h);
            c->setBrakeTorque(Brake / 10); // a wheel in the air is braked lightly
        }
        const Quat Q = cn.rotation();
        mesh->setRotation(Q * eulerToQuat({RotationValueExtra[i], 0, Q.z}));
        RotationValueExtra[i] += c->rpm() * 6 * dt();
    }

    GroundHit hit;
    // A rear-right wheel off the ground counts as no slip, so the drift angle eases back to zero
    // in the air.
    const float slip = Wheel_RR && Wheel_RR->getGroundHit(hit) ? hit.sidewaysSlip : 0.0f;
    // With the divider at 5, the limit of 35 allows at most 7 degrees of extra yaw on the front
    // wheels.
    driftAngle = smoothStepToward(driftAngle, std::clamp(slip, -35.0f, 35.0f), 2 * dt());
    // The steering wheel turns six times as far as the road wheel and with the opposite sign: 20
    // degrees without drift gives -120.
    if (SteeringWheel && Wheel_FL)
        SteeringWheel->setRotation(node().rotation() *
                                   eulerToQuat({0, 0, -6 * (Wheel_FL->steerAngle() + drift)}));
}

// The front-right wheel alone decides the skid sound. In the air both slips are passed as zero, so
// the sound fades out.
void CarControllerV2::SkidAudio() {
    AudioSource* skid = source(skidAudio);
    if (!skid || !Wheel_FR) return;
    GroundHit hit;
    const bool grounded = Wheel_FR->getGroundHit(hit);
    skid->setVolume(skidVolume(skid->volume(), grounded ? hit.sidewaysSlip : 0.0f,
                               grounded ? hit.forwardSlip : 0.0f, dt()));
}

float CarControllerV2::skidVolume(float current, float sidewaysSlip, float forwardSlip, float dt) {
    const float side = std::abs(sidewaysSlip), fwdSlip = std::abs(forwardSlip);
    // Either slip past its limit sets the volume directly: 6 sideways and 2 forward give 0.8.
    // Exactly 5 and 7 do not count. Otherwise the volume falls by dt, so a full-volume skid takes
    // a second to die away.
    if (side > 5 || fwdSlip > 7) return side / 10 + fwdSlip / 10;
    return current - dt; // the source keeps its volume within 0..1
}

// Plays a crash only for a blow harder than collisionForceLimit that involves neither the
// bicycle's wheel nor the road, as ordinary riding touches both. The test for empty lists comes
// first because the code below takes the first contact and picks a clip by index.
void CarControllerV2::onCollisionEnter(const Collision& collision) {
    if (collision.contacts.empty() ||
        glm::length(collision.relativeVelocity) <= collisionForceLimit || crashClips.empty())
        return;
    const int wheelLayer = engine().layers().numberOf("Wheel");
    const int roadLayer = engine().layers().numberOf("Road");
    const Collider* mine = collision.contacts.front().thisCollider;
    if (mine && mine->object()->layer() == wheelLayer) return;
    if (collision.otherObject() && collision.otherObject()->layer() == roadLayer) return;
    AudioSource* crash = source(crashAudio);
    if (!crash) return;
    const auto& clip = crashClips[static_cast<size_t>(
        engine().random().range(0, static_cast<int>(crashClips.size())))];
    crash->clip = clip;
    // A slightly different pitch for each crash keeps repeats of one clip from sounding the same.
    crash->pitch = engine().random().range(1.0f, 1.2f);
    crash->play();
}

void CarControllerV2::Lights() {
    // Half brake input already gives full brightness: -0.25 gives 0.5, and -0.5 or lower gives 1.
    const float b = clamp01(-2 * motorInput);
    if (lightKeyPressed()) headLightsOn = !headLightsOn;
    // The brake input means braking while the front-left wheel rolls forward and reversing
    // otherwise, so this decides which set of lamps takes the brightness and which fades. A
    // missing wheel counts as not rolling.
    const bool rolling = Wheel_FL && Wheel_FL->rpm() > 0;
    const float f = 5 * dt();
    for (auto& l : BrakeLights)
        if (l) l->intensity = rolling ? b : smoothStepToward(l->intensity, 0, f);
    for (auto& l : HeadLights)
        if (l) l->setEnabled(headLightsOn);
    for (auto& l : ReverseLights)
        if (l) l->intensity = rolling ? smoothStepToward(l->intensity, 0, f) : b;
}
