#pragma once

#include <vector>

namespace platform {

class PhysicsWorld;
class Rigidbody;
class WheelContact;

// One body's wheel contacts for one step: ray casts, an implicit spring and damper, then tyre
// and brake impulses solved together against the body's predicted motion, applied as a force
// and a torque that Bullet integrates in the same step.
class WheelSolver {
public:
    static void step(PhysicsWorld& world, Rigidbody& body, const std::vector<WheelContact*>& wheels,
                     float dt);

    // The forward tyre impulse that makes the contact roll without slip, given the contact's
    // forward speed without this wheel's impulse (vl), the body's effective mass there (m), the
    // wheel's spin after the motor (w0, rad/s), how much the brake can change the spin this
    // step (beta, rad/s), the radius and the wheel's inertia. Exposed for tests.
    static float rollingImpulse(float vl, float m, float w0, float beta, float r, float inertia);
    // Spin after the brake took up to beta off it; never past zero.
    static float braked(float spin, float beta);
};

} // namespace platform
