/*
 * Holds a wheel's settings, screens each new value before storing it, and registers the wheel with
 * the physics world. Numbers go through refuse, friction curves through their own valid(), and a
 * rejected value leaves the previous one in force. The properties set up in describe call the same
 * setters, so values written by name meet the same checks as direct calls. Ground contact is not
 * worked out here: getGroundHit hands out what was last stored. onEnable adds the wheel to
 * PhysicsWorld, while onDisable and the destructor take it out through world_.
 */
#include "platform/physics/WheelCollider.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/PhysicsWorld.h"

#include <cmath>

namespace platform {

WheelCollider::WheelCollider() = default;

WheelCollider::~WheelCollider() {
    if (world_) world_->removeWheel(*this);
}

// Returns true when the value must be dropped, so callers store only on false. NaN and infinities
// fail isfinite whatever allowNegative says; with it false, -0.5 is refused too but 0 passes.
bool WheelCollider::refuse(float v, const char* what, bool allowNegative) const {
    if (std::isfinite(v) && (allowNegative || v >= 0)) return false;
    Log::error(object()->path() + ": wheel " + what + " refused (" + std::to_string(v) + ")");
    return true;
}

void WheelCollider::setCenter(Vec3 c) {
    if (!isFinite(c)) {
        Log::error(object()->path() + ": wheel centre must be finite");
        return;
    }
    center_ = c;
}

void WheelCollider::setRadius(float r) {
    // Zero gets through refuse, so the second test is what keeps the radius strictly positive.
    if (refuse(r, "radius", false) || r <= 0) return;
    radius_ = r;
}

void WheelCollider::setSuspensionDistance(float d) {
    if (!refuse(d, "suspension distance", false)) suspensionDistance_ = d;
}

void WheelCollider::setSpring(float k) {
    if (!refuse(k, "spring", false)) spring_ = k;
}

void WheelCollider::setDamper(float c) {
    if (!refuse(c, "damper", false)) damper_ = c;
}

void WheelCollider::setTargetPosition(float t) {
    // Only the upper end is clamped: 1.4 is stored as 1, while -0.2 is refused and changes
    // nothing.
    if (!refuse(t, "target position", false)) targetPosition_ = std::min(t, 1.0f);
}

void WheelCollider::setMass(float kg) {
    if (refuse(kg, "mass", false) || kg <= 0) return;
    mass_ = kg;
}

void WheelCollider::setForwardFriction(const WheelFrictionCurve& c) {
    if (!c.valid()) {
        Log::error(object()->path() + ": wheel forward friction curve refused");
        return;
    }
    forward_ = c;
}

void WheelCollider::setSidewaysFriction(const WheelFrictionCurve& c) {
    if (!c.valid()) {
        Log::error(object()->path() + ": wheel sideways friction curve refused");
        return;
    }
    sideways_ = c;
}

void WheelCollider::setMotorTorque(float nm) {
    if (!refuse(nm, "motor torque")) motorTorque_ = nm;
}

void WheelCollider::setBrakeTorque(float nm) {
    // The sign is dropped, so -300 and 300 give the same brake.
    if (!refuse(nm, "brake torque")) brakeTorque_ = std::abs(nm);
}

void WheelCollider::setSteerAngle(float degrees) {
    if (!refuse(degrees, "steer angle")) steerAngle_ = degrees;
}

float WheelCollider::rpm() const {
    // spin_ is in radians per second: 10 rad/s is 10 * 60 / 6.283, about 95.5 rpm. setRpm applies
    // the inverse.
    return spin_ * 60.0f / (2.0f * 3.14159265f);
}

void WheelCollider::setRpm(float rpm) {
    if (refuse(rpm, "rpm")) return;
    spin_ = rpm * 2.0f * 3.14159265f / 60.0f;
}

bool WheelCollider::getGroundHit(WheelHit& hit) const {
    // Off the ground the caller's hit is left untouched, so it must not be read after a false
    // result.
    if (!grounded_) return false;
    hit = hit_;
    return true;
}

void WheelCollider::onEnable() {
    bodyMissingLogged_ = false;
    // Without a PhysicsWorld module the wheel is simply not added, which is why the removal paths
    // test world_ first.
    if (auto* w = engine().module<PhysicsWorld>()) w->addWheel(*this);
}

void WheelCollider::onDisable() {
    if (world_) world_->removeWheel(*this);
}

void WheelCollider::describe(TypeInfo<WheelCollider>& t) {
    using W = WheelCollider;
    // Builds a float property from a getter and setter pair. The inner lambdas copy get and set
    // because those are parameters that end with this call, whereas t is used only during it.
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
    t.property<WheelFrictionCurve>(
         "forwardFriction", [](const W& w) { return w.forwardFriction(); },
         [](W& w, WheelFrictionCurve c) { w.setForwardFriction(c); })
        .property<WheelFrictionCurve>(
            "sidewaysFriction", [](const W& w) { return w.sidewaysFriction(); },
            [](W& w, WheelFrictionCurve c) { w.setSidewaysFriction(c); });
}

} // namespace platform
