#include "platform/app/PhysicsDebugDraw.h"

#include "platform/core/Engine.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/SphereCollider.h"
#include "platform/physics/WheelContact.h"
#include "platform/render/MeshRenderer.h"

namespace platform {
namespace {

// Marks the shapes made here: dress() looks for a child of this name to see whether an object is
// done, and objectActivated() skips objects that carry it.
constexpr const char* kDebugName = "~physics-debug";

// Hangs the shape on a child object, so it follows its owner and can be turned without turning the
// collider's object.
MeshRenderer* addShape(SceneObject& owner, const std::string& shape, Vec3 size, Vec3 centre,
                       Color color) {
    SceneObject* o = owner.engine().createObject(kDebugName, &owner);
    o->node().setLocalPosition(centre);
    auto* r = o->addComponent<MeshRenderer>();
    r->shape = shape;
    r->size = size;
    r->castShadows = false;
    r->materials = {Material{}};
    r->materials[0].color = color;
    r->materials[0].transparent = true;
    r->materials[0].unlit = true;
    return r;
}

} // namespace

void PhysicsDebugDraw::dressAll(Engine& engine) {
    std::vector<SceneObject*> all;
    // The pointers are copied first because dress() creates objects, which could change the
    // engine's list while it is being walked.
    for (auto& o : engine.objects())
        all.push_back(o.get());
    for (SceneObject* o : all)
        if (o->activeInHierarchy()) dress(*o);
}

void PhysicsDebugDraw::objectActivated(SceneObject& object) {
    // Creating a shape can activate an object in turn; the flag and the name check keep shapes
    // from being dressed themselves. Objects inactive at scene load get their shapes here once
    // activated.
    if (!dressing_ && object.name() != kDebugName) dress(object);
}

void PhysicsDebugDraw::dress(SceneObject& o) {
    if (o.node().find(kDebugName)) return; // dressed already
    dressing_ = true;
    for (Collider* c : o.getComponents<Collider>()) {
        const Color color =
            c->isTrigger() ? Color{0.2f, 0.5f, 1, 0.3f} : Color{0.2f, 1, 0.3f, 0.3f};
        if (auto* b = dynamic_cast<BoxCollider*>(c)) {
            addShape(o, "box", b->size(), b->center(), color);
        } else if (auto* s = dynamic_cast<SphereCollider*>(c)) {
            // Sizes are full extents, so a radius of 0.5 gives a sphere 1 across.
            addShape(o, "sphere", Vec3(2 * s->radius()), s->center(), color);
        } else if (auto* k = dynamic_cast<CapsuleCollider*>(c)) {
            MeshRenderer* r = addShape(
                o, "capsule", {2 * k->radius(), k->height(), 2 * k->radius()}, k->center(), color);
            // The capsule shape stands along Y. Direction 0 lays it along X and 2 along Z; 1 needs
            // no turn.
            if (k->direction() == 0) r->node().setLocalEulerAngles({0, 0, 90});
            if (k->direction() == 2) r->node().setLocalEulerAngles({90, 0, 0});
        }
    }
    for (WheelContact* w : o.getComponents<WheelContact>()) {
        // The ray runs down from the wheel's centre. With suspension 0.2 and radius 0.3 it is 0.5
        // long, and the box, placed by its middle, sits 0.25 below the centre.
        const float length = w->suspensionDistance() + w->radius();
        MeshRenderer* ray = addShape(o, "box", {0.02f, length, 0.02f},
                                     w->center() - Vec3(0, length / 2, 0), {1, 0.9f, 0.2f, 0.7f});
        addShape(o, "torus", {2 * w->radius(), 0.02f, 2 * w->radius()}, w->center(),
                 {1, 0.9f, 0.2f, 0.4f})
            ->node()
            .setLocalEulerAngles({0, 0, 90});
        rays_.push_back({Ref<WheelContact>(w), Ref<MeshRenderer>(ray)});
    }
    dressing_ = false;
}

void PhysicsDebugDraw::animate(Engine&, float) {
    for (auto& r : rays_)
        if (r.wheel && r.ray)
            r.ray->material(0).color =
                r.wheel->isGrounded() ? Color{0.2f, 1, 0.3f, 0.8f} : Color{1, 0.9f, 0.2f, 0.7f};
    // Drops pairs whose wheel or ray is gone, after the loop above has skipped them.
    std::erase_if(rays_, [](const WheelRay& r) { return !r.wheel || !r.ray; });
}

} // namespace platform
