#pragma once

#include "platform/core/Component.h"
#include "platform/core/TypeInfo.h"
#include "platform/physics/FrictionCurve.h"
#include "platform/physics/GroundHit.h"

#include <cstdint>
#include <vector>

namespace platform {

class Rigidbody;
class PhysicsWorld;

// A suspended wheel on its own node under a body: a ray along the node's down axis, a spring
// and damper, a spinning wheel and tyre friction, applied as forces to the body. See
// docs/physics.md for the model and the slip units.
class WheelContact : public Component {
public:
    // Beyond these a wheel is a mistake in the data, not a wheel: the ray cast and the
    // spring would work at scales the solver cannot hold.
    static constexpr float kMaxRadius = 10; // m
    static constexpr float kMaxMass = 1e4f; // kg
    // kg: a lighter wheel spins up without bound at the first touch.
    static constexpr float kMinMass = 0.01f;
    WheelContact();
    ~WheelContact() override;

    // In the node's own space.
    Vec3 center() const { return center_; }
    void setCenter(Vec3 c);
    float radius() const { return radius_; }
    void setRadius(float r);
    float suspensionDistance() const { return suspensionDistance_; }
    void setSuspensionDistance(float d);
    float spring() const { return spring_; }
    void setSpring(float k);
    float damper() const { return damper_; }
    void setDamper(float c);
    // 0: the spring rests at full extension, 1: at full compression.
    float targetPosition() const { return targetPosition_; }
    void setTargetPosition(float t);
    float mass() const { return mass_; }
    void setMass(float kg);
    const FrictionCurve& forwardFriction() const { return forward_; }
    void setForwardFriction(const FrictionCurve& c);
    const FrictionCurve& sidewaysFriction() const { return sideways_; }
    void setSidewaysFriction(const FrictionCurve& c);

    float motorTorque() const { return motorTorque_; }
    void setMotorTorque(float nm);
    // Not negative; a brake slows the wheel toward rest and never turns it the other way.
    float brakeTorque() const { return brakeTorque_; }
    void setBrakeTorque(float nm);
    // Degrees about the node's up axis; positive steers right.
    float steerAngle() const { return steerAngle_; }
    void setSteerAngle(float degrees);
    // Positive while rolling forward.
    float rpm() const;
    // Sets the wheel's spin, as a respawn that stops the wheels needs; refused unless finite.
    void setRpm(float rpm);
    bool isGrounded() const { return grounded_; }
    bool getGroundHit(GroundHit& hit) const;
    Rigidbody* attachedRigidbody() const { return body_; }

    void onEnable() override;
    void onDisable() override;

    static void describe(TypeInfo<WheelContact>& t);

private:
    friend class PhysicsWorld;
    friend class WheelSolver;
    bool refuse(float v, const char* what, bool allowNegative = true) const;

    Vec3 center_{0};
    float radius_ = 0.5f;
    float suspensionDistance_ = 0.3f;
    float spring_ = 35000;
    float damper_ = 4500;
    float targetPosition_ = 0.5f;
    float mass_ = 20;
    FrictionCurve forward_ = FrictionCurve::defaultForward();
    FrictionCurve sideways_ = FrictionCurve::defaultSideways();
    float motorTorque_ = 0;
    float brakeTorque_ = 0;
    float steerAngle_ = 0;

    // State, owned by the world.
    PhysicsWorld* world_ = nullptr;
    Rigidbody* body_ = nullptr;
    // The objects from this wheel's up to its body's when body_ was found, and the world's
    // body count of changes then: while both hold, body_ still stands.
    std::vector<SceneObject*> bodyPath_;
    uint64_t bodyEpoch_ = 0;
    bool bodyMissingLogged_ = false;
    float spin_ = 0; // rad/s
    bool grounded_ = false;
    GroundHit hit_;
    float hitDistance_ = 0;
    float lastLoad_ = 0; // suspension force of the previous step, N
};

} // namespace platform
