#include "vehicle/WheelSetup.h"

#include "platform/core/Engine.h"
#include "platform/physics/PhysicsWorld.h"

using namespace platform;

void SetWheelColliderSettings::describe(TypeInfo<SetWheelColliderSettings>& t) {
    using S = SetWheelColliderSettings;
    t.field("flWheelCollider", &S::flWheelCollider)
        .field("frWheelCollider", &S::frWheelCollider)
        .field("rlWheelCollider", &S::rlWheelCollider)
        .field("rrWheelCollider", &S::rrWheelCollider)
        .field("flWheel", &S::flWheel)
        .field("frWheel", &S::frWheel)
        .field("rlWheel", &S::rlWheel)
        .field("rrWheel", &S::rrWheel)
        .field("radiusFront", &S::radiusFront)
        .field("radiusBack", &S::radiusBack);
}

void SetWheelColliderSettings::awake() {
    const std::pair<WheelContact*, Node*> pairs[] = {{flWheelCollider.get(), flWheel.get()},
                                                     {rlWheelCollider.get(), rlWheel.get()},
                                                     {frWheelCollider.get(), frWheel.get()},
                                                     {rrWheelCollider.get(), rrWheel.get()}};
    for (auto [contact, mesh] : pairs)
        if (contact && mesh) contact->node().setPosition(mesh->position());
    for (auto* c : {flWheelCollider.get(), frWheelCollider.get()})
        if (c) c->setRadius(radiusFront);
    for (auto* c : {rlWheelCollider.get(), rrWheelCollider.get()})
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
