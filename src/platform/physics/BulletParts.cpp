/*
 * Connects Bullet's collision objects to the engine's colliders and bodies, and steps the world
 * without visiting sleeping static objects. An object's user index says whether its user pointer
 * is a Rigidbody or a Collider, and the lookups, the pair filter and the material callback rely on
 * that. SteppedWorld lists the other objects on demand, and its bounds, kinematic and island
 * passes share the list until restless() drops it.
 */
#include "platform/physics/BulletParts.h"

#include "platform/core/Layers.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"

#include <BulletCollision/CollisionDispatch/btSimulationIslandManager.h>

#include <algorithm>

namespace platform {

namespace {

const PhysicMaterial* materialOf(const btCollisionObjectWrapper* w) {
    // Compound children carry their collider in the child shape.
    auto* c = static_cast<Collider*>(w->getCollisionShape()->getUserPointer());
    // Triangles of a mesh are made on the fly; the mesh's object knows the collider.
    if (!c && !(w->getCollisionObject()->getUserIndex() & kObjBody))
        c = static_cast<Collider*>(w->getCollisionObject()->getUserPointer());
    // Null when no collider is found, or when a body's child shape carries none; combineMaterials
    // then uses its defaults.
    return c ? &c->material() : nullptr;
}

// Mean friction and the larger bounciness, per collider, so that a body's parts keep their own
// material.
bool combineMaterials(btManifoldPoint& cp, const btCollisionObjectWrapper* a, int, int,
                      const btCollisionObjectWrapper* b, int, int) {
    const PhysicMaterial* ma = materialOf(a);
    const PhysicMaterial* mb = materialOf(b);
    // A side without a material counts as friction 0.6 and bounciness 0. Friction 0.2 against such
    // a side gives 0.4, and bounciness 0.5 stays 0.5.
    const float fa = ma ? ma->dynamicFriction : 0.6f;
    const float fb = mb ? mb->dynamicFriction : 0.6f;
    cp.m_combinedFriction = 0.5f * (fa + fb);
    cp.m_combinedRestitution = std::max(ma ? ma->bounciness : 0.0f, mb ? mb->bounciness : 0.0f);
    return true;
}

} // namespace

// The flag must be tested before the cast, as the user pointer has no type of its own. A null
// pointer gives layer 0.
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
    // A body's pointer names the Rigidbody, so the collider has to come from the compound's child.
    // An unusable index on a compound with several children gives null, since the part cannot be
    // told.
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
    // The flags of both sides are merged, so either one can supply the needed bit. A kinematic
    // body (3) against scenery (0) has no dynamic bit and is skipped, but against a static trigger
    // (8) it passes on the moving bit.
    const bool trigger = (fa | fb) & kObjTrigger;
    // Solid contacts need a dynamic side; trigger overlaps need any body.
    if (trigger ? !((fa | fb) & kObjMoving) : !((fa | fb) & kObjDynamic)) return false;
    // Keeps a body from meeting its own trigger colliders, which move along with it.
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

// Bullet's two island passes, over the awake objects once the world has listed them.
class SteppedWorld::Islands : public btSimulationIslandManager {
public:
    explicit Islands(SteppedWorld& world) : world_(world) {}

    void updateActivationState(btCollisionWorld* colWorld, btDispatcher* dispatcher) override {
        if (world_.islandsSeeAll_) {
            btSimulationIslandManager::updateActivationState(colWorld, dispatcher);
            return;
        }
        const btCollisionObjectArray& all = colWorld->getCollisionObjectArray();
        int index = 0;
        // Objects that are neither static nor kinematic get consecutive tags, which size the
        // union-find. With 0, 3 and 5 awake and 3 kinematic, object 0 gets tag 0, object 5 gets
        // tag 1, and two elements are set up.
        for (int i : world_.awake()) {
            btCollisionObject* o = all[i];
            if (!o->isStaticOrKinematicObject()) o->setIslandTag(index++);
            o->setCompanionId(-1);
            o->setHitFraction(btScalar(1));
        }
        initUnionFind(index);
        findUnions(dispatcher, colWorld);
    }

    void storeIslandActivationState(btCollisionWorld* colWorld) override {
        if (world_.islandsSeeAll_) {
            btSimulationIslandManager::storeIslandActivationState(colWorld);
            // Cleared only after the second pass, so that both island passes of a step take the
            // same branch.
            world_.islandsSeeAll_ = false;
            return;
        }
        const btCollisionObjectArray& all = colWorld->getCollisionObjectArray();
        int index = 0;
        // Must count in the same order as updateActivationState, because `index` picks the
        // union-find element assigned there.
        for (int i : world_.awake()) {
            btCollisionObject* o = all[i];
            if (!o->isStaticOrKinematicObject()) {
                o->setIslandTag(getUnionFind().find(index));
                // Bullet later reads this field as a position in the object array, so it takes `i`
                // and not `index`: object 5 above stores 5 in element 1. The set sizes it held are
                // no longer needed once the unions are made.
                getUnionFind().getElement(index).m_sz = i;
                o->setCompanionId(-1);
                ++index;
            } else {
                o->setIslandTag(-1);
                o->setCompanionId(-2);
            }
        }
    }

private:
    SteppedWorld& world_;
};

SteppedWorld::SteppedWorld(btDispatcher* dispatcher, btBroadphaseInterface* broadphase,
                           btConstraintSolver* solver, btCollisionConfiguration* config)
    : btDiscreteDynamicsWorld(dispatcher, broadphase, solver, config) {
    // Allocated and freed as the base class does its own.
    m_islandManager->~btSimulationIslandManager();
    btAlignedFree(m_islandManager);
    // The base destructor will destroy and free this one, so it must come from btAlignedAlloc. The
    // world is still under construction here; Islands only stores the reference.
    m_islandManager = new (btAlignedAlloc(sizeof(Islands), 16)) Islands(*this);
}

// Rebuilds the list only after restless(), and then also asks for one full round of island passes
// so that new objects get their fields. Anything that changes an object's static flag or wakes it
// must call restless(), or the old list stays in use.
const std::vector<int>& SteppedWorld::awake() {
    if (listed_) return awake_;
    listed_ = true;
    islandsSeeAll_ = true;
    awake_.clear();
    for (int i = 0; i < m_collisionObjects.size(); ++i) {
        const btCollisionObject* o = m_collisionObjects[i];
        // Kinematic objects are not static in Bullet's terms, so they stay listed even while
        // asleep.
        if (!o->isStaticObject() || o->isActive()) awake_.push_back(i);
    }
    return awake_;
}

void SteppedWorld::updateAabbs() {
    // With the force flag set, sleeping objects need fresh bounds too, so the base class walks
    // them all.
    if (m_forceUpdateAllAabbs) {
        btDiscreteDynamicsWorld::updateAabbs();
        return;
    }
    for (int i : awake()) {
        btCollisionObject* o = m_collisionObjects[i];
        if (o->isActive()) updateSingleAabb(o);
    }
}

void SteppedWorld::saveKinematicState(btScalar timeStep) {
    for (int i : awake()) {
        btRigidBody* b = btRigidBody::upcast(m_collisionObjects[i]);
        // upcast() gives null for collision objects that are not rigid bodies.
        if (b && b->getActivationState() != ISLAND_SLEEPING && b->isKinematicObject())
            b->saveKinematicState(timeStep);
    }
}

BulletParts::BulletParts(const Layers& layers) : config(poolSizes()), filter(layers) {
    // This callback is a global of Bullet, shared by every world in the process.
    gContactAddedCallback = combineMaterials;
    // The pair cache keeps only the pointer; the filter is a member beside the world and so lasts
    // as long.
    world.getPairCache()->setOverlapFilterCallback(&filter);
    world.setGravity({0, -9.81f, 0});
    // Our loop owns the step; Bullet must not split it or interpolate.
    world.getSolverInfo().m_splitImpulse = true;
}

// Members go in reverse order of declaration, so the world is destroyed before the dispatcher,
// broadphase and solver it points to.
BulletParts::~BulletParts() = default;

} // namespace platform
