/*
 * Keeps one body's settings in plain fields and mirrors them to a Bullet body while it has one.
 * Setters refuse bad input, store the value, then either push it through applySettings or tell the
 * physics world that the body's settings changed. Without a Bullet body, settings and velocities
 * wait in the fields, but forces are dropped. Enabling hands the body to the world, and disabling
 * or destroying takes it out again.
 */
#include "platform/physics/Rigidbody.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/BulletParts.h"
#include "platform/physics/PhysicsWorld.h"

#include <cmath>

namespace platform {

namespace {

bool finiteNonNegative(float x) {
    return std::isfinite(x) && x >= 0;
}

} // namespace

Rigidbody::Rigidbody() = default;

Rigidbody::~Rigidbody() {
    // Runs before the members are destroyed, so the world can let go of the Bullet body and its
    // compound shape while both still exist.
    if (world_) world_->removeBody(*this);
}

bool Rigidbody::checkFinite(Vec3 v, const char* what) const {
    if (isFinite(v)) return true;
    Log::error(object()->path() + ": non-finite " + what + " refused");
    return false;
}

void Rigidbody::setMass(float kg) {
    // The first test also refuses NaN, which every later comparison would let through. Zero passes
    // because the lower bound applies only above it: 0 makes the body static, 0.005 is refused and
    // 0.01 is accepted.
    if (!finiteNonNegative(kg) || kg > kMaxMass || (kg > 0 && kg < kMinMass)) {
        Log::error(object()->path() + ": mass must be 0 (static) or " + std::to_string(kMinMass) +
                   ".." + std::to_string(kMaxMass) + " kg, refused " + std::to_string(kg));
        return;
    }
    mass_ = kg;
    // Mass is not among the things applySettings pushes, so the world has to be told.
    if (world_) world_->bodySettingsChanged(*this);
}

void Rigidbody::setDrag(float d) {
    if (!finiteNonNegative(d)) {
        Log::error(object()->path() + ": drag must be finite and >= 0");
        return;
    }
    drag_ = d;
    applySettings();
}

void Rigidbody::setAngularDrag(float d) {
    if (!finiteNonNegative(d)) {
        Log::error(object()->path() + ": angular drag must be finite and >= 0");
        return;
    }
    angularDrag_ = d;
    applySettings();
}

void Rigidbody::setUseGravity(bool on) {
    useGravity_ = on;
    applySettings();
}

void Rigidbody::setKinematic(bool on) {
    if (on == kinematic_) return;
    kinematic_ = on;
    if (world_) world_->bodySettingsChanged(*this);
}

void Rigidbody::setFreezeRotation(bool on) {
    freezeRotation_ = on;
    applySettings();
}

void Rigidbody::setCenterOfMass(Vec3 c) {
    if (!checkFinite(c, "centre of mass")) return;
    centerOfMass_ = c;
    if (world_) world_->bodySettingsChanged(*this);
}

void Rigidbody::setMaxAngularVelocity(float w) {
    if (!finiteNonNegative(w)) {
        Log::error(object()->path() + ": maximum angular velocity must be finite and >= 0");
        return;
    }
    maxAngularVelocity_ = w;
}

void Rigidbody::applySettings() {
    if (!body_) return;
    btRigidBody& b = *body_;
    // Bullet's damping is the fraction lost per second.
    b.setDamping(1.0f - std::exp(-drag_), 1.0f - std::exp(-angularDrag_));
    const Vec3 g = world_ ? world_->gravity() : Vec3(0, -9.81f, 0);
    if (useGravity_) {
        b.setFlags(b.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
        b.setGravity(toBt(g));
    } else {
        // Without this flag Bullet would overwrite the zero below with the world's gravity when
        // the body is added or that gravity changes.
        b.setFlags(b.getFlags() | BT_DISABLE_WORLD_GRAVITY);
        b.setGravity(btVector3(0, 0, 0));
    }
    b.setAngularFactor(freezeRotation_ ? 0.0f : 1.0f);
    // A zero angular factor only stops new spin from building up; the spin the body already has
    // must be cleared separately.
    if (freezeRotation_) b.setAngularVelocity(btVector3(0, 0, 0));
    // A ridden body must never fall asleep under its rider.
    if (!isStatic()) b.forceActivationState(DISABLE_DEACTIVATION);
}

Vec3 Rigidbody::velocity() const {
    return body_ ? fromBt(body_->getLinearVelocity()) : pendingVelocity_;
}

void Rigidbody::setVelocity(Vec3 v) {
    if (!checkFinite(v, "velocity")) return;
    if (body_)
        body_->setLinearVelocity(toBt(v));
    else
        pendingVelocity_ = v;
}

Vec3 Rigidbody::angularVelocity() const {
    return body_ ? fromBt(body_->getAngularVelocity()) : pendingAngular_;
}

void Rigidbody::setAngularVelocity(Vec3 w) {
    if (!checkFinite(w, "angular velocity")) return;
    if (body_)
        body_->setAngularVelocity(toBt(w));
    else
        pendingAngular_ = w;
}

Vec3 Rigidbody::worldCenterOfMass() const {
    return node().position() + node().rotation() * centerOfMass_;
}

Vec3 Rigidbody::pointVelocity(Vec3 p) const {
    // The spin adds w x r, with r measured from the centre of mass. Turning at 2 rad/s about +y, a
    // point 3 m along +x gains (0, 0, -6) m/s.
    return velocity() + glm::cross(angularVelocity(), p - worldCenterOfMass());
}

void Rigidbody::addForce(Vec3 f) {
    if (!checkFinite(f, "force")) return;
    if (body_) body_->applyCentralForce(toBt(f));
}

void Rigidbody::addForceAtPosition(Vec3 f, Vec3 p) {
    if (!checkFinite(f, "force") || !checkFinite(p, "force position")) return;
    // Bullet wants the lever arm relative to the centre of mass, not a world point.
    if (body_) body_->applyForce(toBt(f), toBt(p) - body_->getCenterOfMassPosition());
}

void Rigidbody::addTorque(Vec3 t) {
    if (!checkFinite(t, "torque")) return;
    if (body_) body_->applyTorque(toBt(t));
}

void Rigidbody::addRelativeTorque(Vec3 t) {
    if (!checkFinite(t, "torque")) return;
    if (body_) body_->applyTorque(toBt(node().rotation() * t));
}

// Also refuses a quaternion too short to normalise reliably. One NaN or infinite component makes
// the sum non-finite, so a single test covers all four.
void Rigidbody::moveTo(Vec3 position, Quat rotation) {
    if (!checkFinite(position, "position") ||
        !std::isfinite(rotation.x + rotation.y + rotation.z + rotation.w) ||
        glm::length(rotation) < 1e-6f) {
        Log::error(object()->path() + ": moveTo refused a non-finite pose");
        return;
    }
    const Quat q = glm::normalize(rotation);
    node().setPositionAndRotation(position, q);
    if (!body_) return;
    // Bullet follows at once, so ray casts in the same frame see the body where it now is.
    const btTransform pose(toBt(q), toBt(position + q * centerOfMass_));
    body_->setCenterOfMassTransform(pose);
    body_->setInterpolationWorldTransform(pose);
    // Read after the node was written, so the count includes this move.
    seenChange_ = node().changeCount();
    hasPoses_ = false; // a jump, not a motion to draw in between
    // Ray casts find objects by their broadphase bounds, which would otherwise stay at the old
    // place until Bullet next updates them.
    if (world_) world_->bulletWorld().updateSingleAabb(body_.get());
}

void Rigidbody::onEnable() {
    if (auto* w = engine().module<PhysicsWorld>()) w->addBody(*this);
}

void Rigidbody::onDisable() {
    if (world_) world_->removeBody(*this);
}

void Rigidbody::describe(TypeInfo<Rigidbody>& t) {
    using R = Rigidbody;
    // Every property writes through its public setter, so values set by name meet the same checks
    // as those set from code.
    t.property<float>(
         "mass", [](const R& b) { return b.mass(); }, [](R& b, float v) { b.setMass(v); })
        .property<float>(
            "drag", [](const R& b) { return b.drag(); }, [](R& b, float v) { b.setDrag(v); })
        .property<float>(
            "angularDrag", [](const R& b) { return b.angularDrag(); },
            [](R& b, float v) { b.setAngularDrag(v); })
        .property<bool>(
            "useGravity", [](const R& b) { return b.useGravity(); },
            [](R& b, bool v) { b.setUseGravity(v); })
        .property<bool>(
            "isKinematic", [](const R& b) { return b.isKinematic(); },
            [](R& b, bool v) { b.setKinematic(v); })
        .property<bool>(
            "freezeRotation", [](const R& b) { return b.freezeRotation(); },
            [](R& b, bool v) { b.setFreezeRotation(v); })
        .property<Vec3>(
            "centerOfMass", [](const R& b) { return b.centerOfMass(); },
            [](R& b, Vec3 v) { b.setCenterOfMass(v); })
        .property<float>(
            "maxAngularVelocity", [](const R& b) { return b.maxAngularVelocity(); },
            [](R& b, float v) { b.setMaxAngularVelocity(v); })
        .property<Vec3>(
            "velocity", [](const R& b) { return b.velocity(); },
            [](R& b, Vec3 v) { b.setVelocity(v); });
}

} // namespace platform
