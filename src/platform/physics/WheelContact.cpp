/*
 * Stores the settings and state of one suspended wheel, which WheelSolver reads and updates
 * directly as a friend. The setters keep out values that would upset the solver's arithmetic, and
 * a refused value leaves the old one standing. In a step the solver takes the settings, casts the
 * ray, and writes back grounded_, hit_, spin_ and lastLoad_; getGroundHit and rpm then report that
 * result. Registration follows onEnable and onDisable, with the destructor as a last removal so
 * that the world keeps no pointer to a dead wheel.
 */
#include "platform/physics/WheelContact.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/PhysicsWorld.h"

#include <cmath>

namespace platform {

WheelContact::WheelContact() = default;

WheelContact::~WheelContact() {
    // The members are still alive while this body runs, so the world can use the wheel as it
    // removes it.
    if (world_) world_->removeWheel(*this);
}

bool WheelContact::refuse(float v, const char* what, bool allowNegative) const {
    if (std::isfinite(v) && (allowNegative || v >= 0)) return false;
    Log::error(object()->path() + ": wheel " + what + " refused (" + std::to_string(v) + ")");
    return true;
}

void WheelContact::setCenter(Vec3 c) {
    if (!isFinite(c)) {
        Log::error(object()->path() + ": wheel centre must be finite");
        return;
    }
    center_ = c;
}

void WheelContact::setRadius(float r) {
    if (refuse(r, "radius", false)) return;
    // refuse has already dropped NaN, infinities and negatives; this adds the range. Exactly
    // kMaxRadius is accepted, 10.5 is not.
    if (r <= 0 || r > kMaxRadius) {
        Log::error(object()->path() + ": wheel radius must be above 0 and at most " +
                   std::to_string(kMaxRadius) + " m, refused " + std::to_string(r));
        return;
    }
    radius_ = r;
}

void WheelContact::setSuspensionDistance(float d) {
    if (!refuse(d, "suspension distance", false)) suspensionDistance_ = d;
}

void WheelContact::setSpring(float k) {
    // With spring and damper both non-negative, the solver's divisor 1/dt + kd/mNormal stays
    // positive.
    if (!refuse(k, "spring", false)) spring_ = k;
}

void WheelContact::setDamper(float c) {
    if (!refuse(c, "damper", false)) damper_ = c;
}

void WheelContact::setTargetPosition(float t) {
    // The solver's spring force is zero at this share of the travel. With the defaults at scale 1,
    // 0.5 of 0.3 m puts that point at 0.15 m of compression, and full compression gives 35000 *
    // 0.15 = 5250 N.
    if (!refuse(t, "target position", false)) targetPosition_ = std::min(t, 1.0f);
}

void WheelContact::setMass(float kg) {
    if (refuse(kg, "mass", false)) return;
    // Wheel inertia is half the mass times the radius squared, and torques are divided by it, so a
    // tiny mass would turn a small torque into a huge spin.
    if (kg < kMinMass || kg > kMaxMass) {
        Log::error(object()->path() + ": wheel mass must be " + std::to_string(kMinMass) + ".." +
                   std::to_string(kMaxMass) + " kg, refused " + std::to_string(kg));
        return;
    }
    mass_ = kg;
}

void WheelContact::setForwardFriction(const FrictionCurve& c) {
    if (!c.valid()) {
        Log::error(object()->path() + ": wheel forward friction curve refused");
        return;
    }
    forward_ = c;
}

void WheelContact::setSidewaysFriction(const FrictionCurve& c) {
    if (!c.valid()) {
        Log::error(object()->path() + ": wheel sideways friction curve refused");
        return;
    }
    sideways_ = c;
}

void WheelContact::setMotorTorque(float nm) {
    // The sign gives the direction of drive. At scale 1 the default wheel has inertia 0.5 * 20 *
    // 0.25 = 2.5, so 100 Nm over 0.02 s adds 0.8 rad/s.
    if (!refuse(nm, "motor torque")) motorTorque_ = nm;
}

void WheelContact::setBrakeTorque(float nm) {
    // braked() needs a limit that is not negative: a spin of 1 with a limit of -2 would come out
    // as 3, a brake that speeds the wheel up.
    if (!refuse(nm, "brake torque")) brakeTorque_ = std::abs(nm);
}

void WheelContact::setSteerAngle(float degrees) {
    if (!refuse(degrees, "steer angle")) steerAngle_ = degrees;
}

float WheelContact::rpm() const {
    return spin_ * 60.0f / (2.0f * 3.14159265f);
}

void WheelContact::setRpm(float rpm) {
    if (refuse(rpm, "rpm")) return;
    // No upper limit is applied here, but the next solver step clamps spin to 500 rad/s either
    // way, about 4775 rpm.
    spin_ = rpm * 2.0f * 3.14159265f / 60.0f;
}

bool WheelContact::getGroundHit(GroundHit& hit) const {
    // The solver clears hit_ before it tests the ray, so without contact there is nothing to copy
    // and the caller's hit keeps its old content.
    if (!grounded_) return false;
    hit = hit_;
    return true;
}

void WheelContact::onEnable() {
    bodyMissingLogged_ = false;
    if (auto* w = engine().module<PhysicsWorld>()) w->addWheel(*this);
}

void WheelContact::onDisable() {
    if (world_) world_->removeWheel(*this);
}

void WheelContact::describe(TypeInfo<WheelContact>& t) {
    using W = WheelContact;
    auto number = [&t](const char* name, float (W::*get)() const, void (W::*set)(float)) {
        t.property<float>(
            name, [get](const W& w) { return (w.*get)(); }, [set](W& w, float v) { (w.*set)(v); });
    };
    t.property<Vec3>(
        "center", [](const W& w) { return w.center(); }, [](W& w, Vec3 v) { w.setCenter(v); });
    number("radius", &W::radius, &W::setRadius);
    number("suspensionDistance", &W::suspensionDistance, &W::setSuspensionDistance);
    number("spring", &W::spring, &W::setSpring);
    number("damper", &W::damper, &W::setDamper);
    number("targetPosition", &W::targetPosition, &W::setTargetPosition);
    number("mass", &W::mass, &W::setMass);
    number("motorTorque", &W::motorTorque, &W::setMotorTorque);
    number("brakeTorque", &W::brakeTorque, &W::setBrakeTorque);
    number("steerAngle", &W::steerAngle, &W::setSteerAngle);
    t.property<FrictionCurve>(
         "forwardFriction", [](const W& w) { return w.forwardFriction(); },
         [](W& w, FrictionCurve c) { w.setForwardFriction(c); })
        .property<FrictionCurve>(
            "sidewaysFriction", [](const W& w) { return w.sidewaysFriction(); },
            [](W& w, FrictionCurve c) { w.setSidewaysFriction(c); });
}

} // namespace platform
