#include "platform/physics/BulletParts.h"

#include "platform/core/Layers.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"

#include <algorithm>

namespace platform {

namespace {

const PhysicMaterial* materialOf(const btCollisionObjectWrapper* w) {
    // Compound children carry their collider in the child shape.
    auto* c = static_cast<Collider*>(w->getCollisionShape()->getUserPointer());
    // Triangles of a mesh are made on the fly; the mesh's object knows the collider.
    if (!c && !(w->getCollisionObject()->getUserIndex() & kObjBody))
        c = static_cast<Collider*>(w->getCollisionObject()->getUserPointer());
    return c ? &c->material() : nullptr;
}

// Mean friction and the larger bounciness, per collider, so that a body's parts keep their own
// material.
bool combineMaterials(btManifoldPoint& cp, const btCollisionObjectWrapper* a, int, int,
                      const btCollisionObjectWrapper* b, int, int) {
    const PhysicMaterial* ma = materialOf(a);
    const PhysicMaterial* mb = materialOf(b);
    const float fa = ma ? ma->dynamicFriction : 0.6f;
    const float fb = mb ? mb->dynamicFriction : 0.6f;
    cp.m_combinedFriction = 0.5f * (fa + fb);
    cp.m_combinedRestitution = std::max(ma ? ma->bounciness : 0.0f, mb ? mb->bounciness : 0.0f);
    return true;
}

} // namespace

int layerOf(const btCollisionObject* o) {
    if (o->getUserIndex() & kObjBody) {
        auto* b = static_cast<Rigidbody*>(o->getUserPointer());
        return b ? b->object()->layer() : 0;
    }
    auto* c = static_cast<Collider*>(o->getUserPointer());
    return c ? c->object()->layer() : 0;
}

Rigidbody* ownerBodyOf(const btCollisionObject* o) {
    if (o->getUserIndex() & kObjBody) return static_cast<Rigidbody*>(o->getUserPointer());
    auto* c = static_cast<Collider*>(o->getUserPointer());
    return c ? c->attachedRigidbody() : nullptr;
}

Collider* colliderOf(const btCollisionObject* o, int childIndex) {
    if (o->getUserIndex() & kObjBody) {
        auto* compound = static_cast<const btCompoundShape*>(o->getCollisionShape());
        if (childIndex < 0 || childIndex >= compound->getNumChildShapes()) {
            // One child: Bullet may not name it.
            if (compound->getNumChildShapes() != 1) return nullptr;
            childIndex = 0;
        }
        return static_cast<Collider*>(compound->getChildShape(childIndex)->getUserPointer());
    }
    return static_cast<Collider*>(o->getUserPointer());
}

bool LayerFilter::needBroadphaseCollision(btBroadphaseProxy* pa, btBroadphaseProxy* pb) const {
    auto* a = static_cast<btCollisionObject*>(pa->m_clientObject);
    auto* b = static_cast<btCollisionObject*>(pb->m_clientObject);
    const int fa = a->getUserIndex(), fb = b->getUserIndex();
    const bool trigger = (fa | fb) & kObjTrigger;
    // Solid contacts need a dynamic side; trigger overlaps need any body.
    if (trigger ? !((fa | fb) & kObjMoving) : !((fa | fb) & kObjDynamic)) return false;
    if ((fa & kObjMoving) && (fb & kObjMoving) && ownerBodyOf(a) == ownerBodyOf(b)) return false;
    return layers_.collides(layerOf(a), layerOf(b));
}

// Bullet's default pools hold 4096 contact manifolds and collision algorithms (about 4.4 MB);
// our scenes touch a few dozen at once, and a full pool falls back to the heap.
static btDefaultCollisionConstructionInfo poolSizes() {
    btDefaultCollisionConstructionInfo info;
    info.m_defaultMaxPersistentManifoldPoolSize = 256;
    info.m_defaultMaxCollisionAlgorithmPoolSize = 256;
    return info;
}

BulletParts::BulletParts(const Layers& layers) : config(poolSizes()), filter(layers) {
    gContactAddedCallback = combineMaterials;
    world.getPairCache()->setOverlapFilterCallback(&filter);
    world.setGravity({0, -9.81f, 0});
    // Our loop owns the step; Bullet must not split it or interpolate.
    world.getSolverInfo().m_splitImpulse = true;
}

BulletParts::~BulletParts() = default;

} // namespace platform
