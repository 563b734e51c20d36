#include "platform/physics/WheelSolver.h"

#include "platform/core/PortableMath.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/BulletParts.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/WheelContact.h"

#include <algorithm>
#include <cmath>
#include <glm/mat3x3.hpp>

namespace platform {

namespace {

constexpr int kIterations = 10;
constexpr float kSlipSpeedFloor = 1.0f; // m/s; keeps slips finite and calm near standstill
// Below kStaticSpeed the tyre grips with its peak value (it sticks); above kCurveSpeed the
// friction curve rules; in between the two are blended.
constexpr float kStaticSpeed = 0.3f;
constexpr float kCurveSpeed = 1.5f;
constexpr float kMaxSpin = 500.0f; // rad/s
// Rolling resistance: resisting torque = coefficient * load * radius, like a light brake.
constexpr float kRollingResistance = 0.015f;

// Three floats side by side in one register (the fourth lane stays 0), so that each vector sum
// of the solver's turns is one instruction rather than three. Every lane does the very float
// operation glm's Vec3 does, and a dot adds x, y and z in glm's order: the same bits.
using Lanes = float __attribute__((vector_size(16)));

Lanes lanes(Vec3 v) {
    return Lanes{v.x, v.y, v.z, 0};
}
Vec3 vec3(Lanes l) {
    return {l[0], l[1], l[2]};
}
float dot(Lanes a, Lanes b) {
    const Lanes p = a * b;
    return p[0] + p[1] + p[2];
}

// One direction an impulse acts in at a contact: d, r x d, and the spin one unit adds.
struct Axis {
    Lanes d, rd, ad;
};

struct Contact {
    WheelContact* wheel = nullptr;
    Vec3 r{0}, f{0}, s{0};
    float radius = 0, inertia = 0, spin0 = 0, beta = 0;
    float springForce = 0, kd = 0; // spring force now, and d(force)/d(velocity) over the step
    float mNormal = 0, mLong = 0, mLat = 0; // body's effective mass at the contact
    float muX = 0, muY = 0;
    float jn = 0, jx = 0, jy = 0; // impulses so far
    Axis normal, forward, side;
};

glm::mat3 toGlm(const btMatrix3x3& m) {
    glm::mat3 out;
    for (int c = 0; c < 3; ++c)
        for (int r = 0; r < 3; ++r)
            out[c][r] = m[r][c];
    return out;
}

} // namespace

float WheelSolver::braked(float spin, float beta) {
    if (spin > beta) return spin - beta;
    if (spin < -beta) return spin + beta;
    return 0.0f;
}

float WheelSolver::rollingImpulse(float vl, float m, float w0, float beta, float r, float inertia) {
    // g(j) = vl + j/m - r * braked(w0 - j r / I, beta) grows with j; find where it is 0. The
    // brake holds the wheel still for j between j1 and j2.
    const float inv = 1.0f / m + r * r / inertia;
    const float j1 = (w0 - beta) * inertia / r;
    const float j2 = (w0 + beta) * inertia / r;
    if (vl + j1 / m > 0) return (r * (w0 - beta) - vl) / inv; // spinning forward
    if (vl + j2 / m < 0) return (r * (w0 + beta) - vl) / inv; // spinning backward
    return -vl * m;                                           // held by the brake
}

void WheelSolver::step(PhysicsWorld& world, Rigidbody& body,
                       const std::vector<WheelContact*>& wheels, float dt) {
    btRigidBody* rb = body.bulletBody();
    const bool dynamic = rb && !body.isStatic() && !body.isKinematic();
    const float invMass = dynamic ? rb->getInvMass() : 0.0f;
    const glm::mat3 invI =
        dynamic && !body.freezeRotation() ? toGlm(rb->getInvInertiaTensorWorld()) : glm::mat3(0.0f);
    const Vec3 com = dynamic ? fromBt(rb->getCenterOfMassPosition()) : Vec3(0);
    // The motion Bullet will give the body this step before contacts: gravity and the forces
    // game code added are part of it, so the wheels hold against them exactly.
    Vec3 v(0), w(0);
    if (dynamic) {
        v = fromBt(rb->getLinearVelocity()) +
            dt * ((body.useGravity() ? world.gravity() : Vec3(0)) +
                  fromBt(rb->getTotalForce()) * invMass);
        w = fromBt(rb->getAngularVelocity()) + dt * (invI * fromBt(rb->getTotalTorque()));
    }
    Vec3 impulse(0), angular(0);
    auto velAt = [&](Vec3 r) { return v + glm::cross(w, r); };
    auto effMass = [&](Vec3 r, Vec3 d) {
        const Vec3 rd = glm::cross(r, d);
        const float k = invMass + glm::dot(rd, invI * rd);
        return k > 1e-12f ? 1.0f / k : 1e12f;
    };

    // Ray casts first: every grounded wheel shares the body's weight.
    int grounded = 0;
    for (WheelContact* wc : wheels) {
        const Node& n = wc->node();
        const float scale = std::max(std::abs(n.lossyScale().y), 1e-6f);
        const Vec3 up = n.up();
        const Vec3 o = n.transformPoint(wc->center_);
        RaycastHit hit;
        wc->grounded_ =
            dynamic && world.castRay(o, -up, (wc->suspensionDistance_ + wc->radius_) * scale, hit,
                                     world.collisionMask(wc->object()->layer()), false, &body);
        wc->hit_ = GroundHit{};
        if (!wc->grounded_) continue;
        ++grounded;
        wc->hitDistance_ = hit.distance;
        wc->hit_.point = hit.point;
        wc->hit_.normal = hit.normal;
        wc->hit_.collider = hit.collider;
    }

    static thread_local std::vector<Contact> contacts; // kept to spare an allocation per step
    contacts.clear();
    for (WheelContact* wc : wheels) {
        const Node& n = wc->node();
        const float scale = std::max(std::abs(n.lossyScale().y), 1e-6f);
        const float radius = wc->radius_ * scale;
        const float inertia = std::max(0.5f * wc->mass_ * radius * radius, 1e-4f);
        const float spin0 = wc->spin_ + dt * wc->motorTorque_ / inertia;
        const float resistance = wc->grounded_ ? kRollingResistance * wc->lastLoad_ * radius : 0;
        const float beta = dt * (wc->brakeTorque_ + resistance) / inertia;
        if (!wc->grounded_) {
            wc->lastLoad_ = 0;
            wc->spin_ = std::clamp(braked(spin0, beta), -kMaxSpin, kMaxSpin);
            continue;
        }
        GroundHit& h = wc->hit_;
        Contact c;
        c.wheel = wc;
        c.r = h.point - com;
        c.radius = radius;
        c.inertia = inertia;
        c.spin0 = spin0;
        c.beta = beta;
        // Spring and damper, implicit in the step: the force follows the velocity the step
        // ends with, so it cannot overshoot at any step length.
        const float travel = wc->suspensionDistance_ * scale;
        const float compression = travel - (wc->hitDistance_ - radius);
        c.springForce = wc->spring_ * (compression - wc->targetPosition_ * travel);
        c.kd = wc->spring_ * dt + wc->damper_;
        c.mNormal = effMass(c.r, h.normal);

        // Tyre directions on the ground; positive steer turns forward toward right.
        const Quat steer = n.rotation() * eulerToQuat({0, wc->steerAngle_, 0});
        Vec3 f = glm::cross(steer * worldRight(), h.normal);
        f = glm::length(f) > 1e-6f ? glm::normalize(f) : steer * worldForward();
        c.f = f;
        c.s = glm::normalize(glm::cross(h.normal, f));
        h.forwardDir = c.f;
        h.sidewaysDir = c.s;
        const Vec3 vp = velAt(c.r);
        const float vl = glm::dot(vp, c.f), vs = glm::dot(vp, c.s);
        const float floorSpeed = std::max(std::abs(vl), kSlipSpeedFloor);
        h.forwardSlip = 100.0f * (spin0 * radius - vl) / floorSpeed;
        h.sidewaysSlip = pmath::atan2(vs, floorSpeed) * kRad2Deg;
        const float ground = glm::length(vp - h.normal * glm::dot(vp, h.normal));
        const float curve = clamp01((ground - kStaticSpeed) / (kCurveSpeed - kStaticSpeed));
        c.muX = lerp(wc->forward_.peak(), wc->forward_.evaluate(std::abs(h.forwardSlip)), curve);
        c.muY = lerp(wc->sideways_.peak(), wc->sideways_.evaluate(std::abs(h.sidewaysSlip)), curve);
        c.mLong = effMass(c.r, c.f);
        c.mLat = effMass(c.r, c.s);
        contacts.push_back(c);
    }

    auto axis = [&](Vec3 r, Vec3 d) {
        const Vec3 rd = glm::cross(r, d);
        return Axis{lanes(d), lanes(rd), lanes(invI * rd)};
    };
    for (Contact& c : contacts) {
        c.normal = axis(c.r, c.wheel->hit_.normal);
        c.forward = axis(c.r, c.f);
        c.side = axis(c.r, c.s);
    }
    // The body's motion and the impulse so far, in lanes while the solver turns.
    Lanes vLanes = lanes(v), wLanes = lanes(w), impulseLanes = lanes(impulse),
          angularLanes = lanes(angular);
    auto push = [&](const Axis& a, float j) {
        vLanes += a.d * (j * invMass);
        wLanes += a.ad * j;
        impulseLanes += a.d * j;
        angularLanes += a.rd * j;
    };
    auto speedAlong = [&](const Axis& a) { return dot(vLanes, a.d) + dot(wLanes, a.rd); };

    // Suspension, tyre and brake impulses, solved in turns until the wheels agree. Friction is
    // limited by the suspension load found so far.
    for (int it = 0; it < kIterations && !contacts.empty(); ++it) {
        for (Contact& c : contacts) {
            const float u = speedAlong(c.normal) - c.jn / c.mNormal;
            const float jn =
                std::max(0.0f, (c.springForce - c.kd * u) / (1.0f / dt + c.kd / c.mNormal));
            push(c.normal, jn - c.jn);
            c.jn = jn;

            const float maxJx = c.muX * jn, maxJy = c.muY * jn;
            const float vl = speedAlong(c.forward) - c.jx / c.mLong;
            const float jx = std::clamp(
                rollingImpulse(vl, c.mLong, c.spin0, c.beta, c.radius, c.inertia), -maxJx, maxJx);
            push(c.forward, jx - c.jx);
            c.jx = jx;
            const float vs = speedAlong(c.side) - c.jy / c.mLat;
            const float jy = std::clamp(-vs * c.mLat, -maxJy, maxJy);
            push(c.side, jy - c.jy);
            c.jy = jy;
        }
    }
    impulse = vec3(impulseLanes);
    angular = vec3(angularLanes);
    for (Contact& c : contacts) {
        c.wheel->hit_.force = c.jn / dt;
        c.wheel->lastLoad_ = c.wheel->hit_.force;
    }
    for (Contact& c : contacts)
        c.wheel->spin_ =
            std::clamp(braked(c.spin0 - c.jx * c.radius / c.inertia, c.beta), -kMaxSpin, kMaxSpin);
    if (dynamic && (impulse != Vec3(0) || angular != Vec3(0))) {
        rb->applyCentralForce(toBt(impulse / dt));
        rb->applyTorque(toBt(angular / dt));
    }
}

} // namespace platform
