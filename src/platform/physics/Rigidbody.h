#pragma once

#include "platform/core/Component.h"
#include "platform/core/TypeInfo.h"

#include <memory>
#include <vector>

class btRigidBody;
class btCompoundShape;

namespace platform {

class PhysicsWorld;
class Collider;

// A moving body. The colliders on its object and on child objects (down to the next body)
// form its shape. Units: kg, m/s, rad/s (world axes), N, N m. Non-finite input is refused and
// logged, and so is a mass outside kMinMass..kMaxMass. A mass of 0 makes the body static.
class Rigidbody : public Component {
public:
    // A loaded lorry is 4e4 kg. The solver cannot hold bodies whose masses differ by much
    // more than 1e5, so a heavier one is a mistake that would throw the bicycle into orbit.
    static constexpr float kMaxMass = 1e6f;
    // Likewise at the light end: a 1e-30 kg body touching the bicycle flings it 1e24 m. The
    // lightest loose thing in a level (a cone) is some kilograms; 10 g leaves room.
    static constexpr float kMinMass = 0.01f;
    Rigidbody();
    ~Rigidbody() override;

    float mass() const { return mass_; }
    void setMass(float kg);
    // Linear drag per second: velocity shrinks by exp(-drag * t).
    float drag() const { return drag_; }
    void setDrag(float d);
    float angularDrag() const { return angularDrag_; }
    void setAngularDrag(float d);
    bool useGravity() const { return useGravity_; }
    void setUseGravity(bool on);
    bool isKinematic() const { return kinematic_; }
    void setKinematic(bool on);
    bool freezeRotation() const { return freezeRotation_; }
    // Frozen, the body keeps its orientation and loses its spin.
    void setFreezeRotation(bool on);
    // In the body's own axes, without scale.
    Vec3 centerOfMass() const { return centerOfMass_; }
    void setCenterOfMass(Vec3 c);
    float maxAngularVelocity() const { return maxAngularVelocity_; }
    void setMaxAngularVelocity(float radPerSecond);

    Vec3 velocity() const;
    void setVelocity(Vec3 v);
    Vec3 angularVelocity() const;
    void setAngularVelocity(Vec3 w);
    Vec3 worldCenterOfMass() const;
    // Velocity of the body at a world point.
    Vec3 pointVelocity(Vec3 worldPoint) const;

    // Forces act over the next physics step.
    void addForce(Vec3 force);
    void addForceAtPosition(Vec3 force, Vec3 worldPosition);
    void addTorque(Vec3 torque);
    // Torque given in the body's own axes.
    void addRelativeTorque(Vec3 torque);
    // Moves and turns the body (and its object) at once, keeping its velocity.
    void moveTo(Vec3 position, Quat rotation);

    void onEnable() override;
    void onDisable() override;

    bool isStatic() const { return mass_ <= 0; }
    btRigidBody* bulletBody() const { return body_.get(); }
    static void describe(TypeInfo<Rigidbody>& t);

private:
    friend class PhysicsWorld;
    friend class ContactTracker;
    void applySettings();
    bool checkFinite(Vec3 v, const char* what) const;

    float mass_ = 1;
    float drag_ = 0;
    float angularDrag_ = 0.05f;
    bool useGravity_ = true;
    bool kinematic_ = false;
    bool freezeRotation_ = false;
    Vec3 centerOfMass_{0};
    float maxAngularVelocity_ = 7;

    PhysicsWorld* world_ = nullptr;
    std::unique_ptr<btRigidBody> body_;
    std::unique_ptr<btCompoundShape> compound_;
    std::vector<Collider*> colliders_; // compound children, in child order
    std::vector<Collider*> triggers_;  // triggers riding on this body
    bool dirty_ = true;                // shape to rebuild before the next step
    uint32_t seenChange_ = 0;
    // The pose after the previous and the last physics step, for drawing in between.
    Vec3 prevPos_{0}, lastPos_{0};
    Quat prevRot_{1, 0, 0, 0}, lastRot_{1, 0, 0, 0};
    bool hasPoses_ = false;                       // node change count after our last write
    Vec3 pendingVelocity_{0}, pendingAngular_{0}; // set before the body exists
    Vec3 stepStartVelocity_{0};
};

} // namespace platform
