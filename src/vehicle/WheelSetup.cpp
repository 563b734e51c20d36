#include "vehicle/WheelSetup.h"

#include "platform/core/Engine.h"
#include "platform/physics/PhysicsWorld.h"

using namespace platform;

void SetWheelContactSettings::describe(TypeInfo<SetWheelContactSettings>& t) {
    using S = SetWheelContactSettings;
    t.field("flWheelContact", &S::flWheelContact)
        .field("frWheelContact", &S::frWheelContact)
        .field("rlWheelContact", &S::rlWheelContact)
        .field("rrWheelContact", &S::rrWheelContact)
        .field("flWheel", &S::flWheel)
        .field("frWheel", &S::frWheel)
        .field("rlWheel", &S::rlWheel)
        .field("rrWheel", &S::rrWheel)
        .field("radiusFront", &S::radiusFront)
        .field("radiusBack", &S::radiusBack);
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
    if (!world || !world->raycast(o, -up, w->suspensionDistance() + w->radius(), hit))
        newPos = o - up * w->suspensionDistance();
    else if (hit.collider && hit.collider->isTrigger())
        newPos = node().position();
    else
        newPos = hit.point + up * w->radius();
    node().setPosition(newPos);
}
