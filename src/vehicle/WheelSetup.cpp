/*
 * Fits wheel contacts to their meshes, gives a collider its friction, and moves a wheel mesh with
 * its suspension. The first two act once, in awake() and start(), while the third casts a ray in
 * each update(). They share no state, and a missing reference is skipped.
 */
#include "vehicle/WheelSetup.h"

#include "platform/core/Engine.h"
#include "platform/physics/PhysicsWorld.h"

using namespace platform;

void SetWheelContactSettings::describe(TypeInfo<SetWheelContactSettings>& t) {
    using S = SetWheelContactSettings;
    t.CC_FIELD(S, flWheelContact)
        .CC_FIELD(S, frWheelContact)
        .CC_FIELD(S, rlWheelContact)
        .CC_FIELD(S, rrWheelContact)
        .CC_FIELD(S, flWheel)
        .CC_FIELD(S, frWheel)
        .CC_FIELD(S, rlWheel)
        .CC_FIELD(S, rrWheel)
        .CC_FIELD(S, radiusFront)
        .CC_FIELD(S, radiusBack);
}

void SetWheelContactSettings::awake() {
    const std::pair<WheelContact*, Node*> pairs[] = {{flWheelContact.get(), flWheel.get()},
                                                     {rlWheelContact.get(), rlWheel.get()},
                                                     {frWheelContact.get(), frWheel.get()},
                                                     {rrWheelContact.get(), rrWheel.get()}};
    for (auto [contact, mesh] : pairs)
        if (contact && mesh) contact->node().setPosition(mesh->position());
    for (auto* c : {flWheelContact.get(), frWheelContact.get()})
        if (c) c->setRadius(radiusFront);
    for (auto* c : {rlWheelContact.get(), rrWheelContact.get()})
        if (c) c->setRadius(radiusBack);
}

void ColliderFriction::start() {
    if (Collider* c = getComponent<Collider>()) {
        // Changes a copy and sets it back, so the material's other properties are kept.
        PhysicMaterial m = c->material();
        m.staticFriction = frictionValue;
        m.dynamicFriction = frictionValue;
        c->setMaterial(m);
    }
}

void NewWheelPosition::update() {
    WheelContact* w = WheelCol.get();
    if (!w) return;
    Node& wn = w->node();
    const Vec3 o = wn.position();
    const Vec3 up = wn.up();
    RaycastHit hit;
    PhysicsWorld* world = engine().module<PhysicsWorld>();
    // With suspension 0.2 and radius 0.3 the ray is 0.5 long. A hit 0.4 down puts the wheel's
    // centre 0.1 below the contact, and a miss puts it at full droop, 0.2 below. A trigger hit
    // leaves the mesh where it is.
    if (!world || !world->raycast(o, -up, w->suspensionDistance() + w->radius(), hit))
        newPos = o - up * w->suspensionDistance();
    else if (hit.collider && hit.collider->isTrigger())
        newPos = node().position();
    else
        newPos = hit.point + up * w->radius();
    node().setPosition(newPos);
}
