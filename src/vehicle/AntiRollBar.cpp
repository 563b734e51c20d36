/*
 * Compares the suspension travel of two wheels each physics step and pushes the body up over the
 * more compressed one and down over the other, in proportion to the difference.
 */
#include "vehicle/AntiRollBar.h"

#include "platform/physics/Rigidbody.h"

using namespace platform;

namespace {

// Suspension travel 0 (compressed) .. 1 (extended); 1 in the air.
float travel(WheelContact& w, bool& grounded) {
    GroundHit hit;
    grounded = w.getGroundHit(hit);
    // This also keeps a wheel without suspension travel from dividing by zero below.
    if (!grounded || w.suspensionDistance() <= 0) return 1;
    const float y = w.node().inverseTransformPoint(hit.point).y;
    // Contact at y = -0.5 with radius 0.3 leaves 0.2 of suspension; over a distance of 0.4 that is
    // 0.5.
    return (-y - w.radius()) / w.suspensionDistance();
}

} // namespace

void AntiRollBar::fixedUpdate() {
    WheelContact* l = WheelL.get();
    WheelContact* r = WheelR.get();
    Rigidbody* body = getComponent<Rigidbody>();
    if (!l || !r || !body) return;
    bool groundL = false, groundR = false;
    const float travelL = travel(*l, groundL);
    const float travelR = travel(*r, groundR);
    // With travel 0.25 left and 0.75 right, f is -2500 at the default strength: the left side is
    // lifted by 2500 and the right pressed down by as much. An airborne wheel counts as 1 but gets
    // no force.
    const float f = (travelL - travelR) * AntiRoll;
    if (groundL) body->addForceAtPosition(-f * l->node().up(), l->node().position());
    if (groundR) body->addForceAtPosition(f * r->node().up(), r->node().position());
}
