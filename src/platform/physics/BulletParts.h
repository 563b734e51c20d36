#pragma once

// Bullet's side of the physics world; only the physics sources include this.
#include "platform/core/Math.h"

#include <btBulletDynamicsCommon.h>
#include <memory>
#include <vector>

namespace platform {

class Collider;
class Rigidbody;
class Layers;

inline btVector3 toBt(Vec3 v) {
    return {v.x, v.y, v.z};
}
inline Vec3 fromBt(const btVector3& v) {
    return {v.x(), v.y(), v.z()};
}
inline btQuaternion toBt(Quat q) {
    return {q.x, q.y, q.z, q.w};
}
inline Quat fromBt(const btQuaternion& q) {
    return {q.w(), q.x(), q.y(), q.z()};
}

// What a Bullet collision object stands for, kept in its user index.
enum ObjectFlags : int {
    kObjBody = 1,    // a body's compound (user pointer: Rigidbody)
    kObjMoving = 2,  // belongs to a body (dynamic or kinematic)
    kObjDynamic = 4, // belongs to a dynamic body
    kObjTrigger = 8, // a trigger (user pointer: Collider)
};

// Our layer rules and "at least one side moves" decide which pairs Bullet looks at.
class LayerFilter : public btOverlapFilterCallback {
public:
    explicit LayerFilter(const Layers& layers) : layers_(layers) {}
    bool needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const override;

private:
    const Layers& layers_;
};

// Bullet's world, stepped without walking the resting scenery. Each step Bullet walks every
// object four times (bounds, kinematic velocities, two island passes) only to pass over the
// static ones, which sleep for good and whose island fields each pass sets to the same values.
// Here those walks go over the other objects alone, in the same order, with the same effect;
// the step after objects came or went walks them all once, so new ones get their fields.
class SteppedWorld : public btDiscreteDynamicsWorld {
public:
    SteppedWorld(btDispatcher* dispatcher, btBroadphaseInterface* broadphase,
                 btConstraintSolver* solver, btCollisionConfiguration* config);
    // Objects may have changed behind the world's back (their flags or activation).
    void restless() { listed_ = false; }

    // Objects coming or going move the others in the object array: list them again.
    void addCollisionObject(btCollisionObject* o, int group, int mask) override {
        restless();
        btDiscreteDynamicsWorld::addCollisionObject(o, group, mask);
    }
    void removeCollisionObject(btCollisionObject* o) override {
        restless();
        btDiscreteDynamicsWorld::removeCollisionObject(o);
    }
    void addRigidBody(btRigidBody* b) override {
        restless();
        btDiscreteDynamicsWorld::addRigidBody(b);
    }
    void addRigidBody(btRigidBody* b, int group, int mask) override {
        restless();
        btDiscreteDynamicsWorld::addRigidBody(b, group, mask);
    }
    void removeRigidBody(btRigidBody* b) override {
        restless();
        btDiscreteDynamicsWorld::removeRigidBody(b);
    }
    void updateAabbs() override;

protected:
    void saveKinematicState(btScalar timeStep) override;

private:
    class Islands;
    // Indices into the object array of every object but the sleeping static ones, ascending.
    const std::vector<int>& awake();

    std::vector<int> awake_;
    bool listed_ = false;
    bool islandsSeeAll_ = true; // the next island passes walk every object
};

struct BulletParts {
    explicit BulletParts(const Layers& layers);
    ~BulletParts();
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    LayerFilter filter;
    SteppedWorld world{&dispatcher, &broadphase, &solver, &config};
};

int layerOf(const btCollisionObject* o);
Rigidbody* ownerBodyOf(const btCollisionObject* o);
// The collider behind one side of a contact or ray hit (child index for a body's compound).
Collider* colliderOf(const btCollisionObject* o, int childIndex);

} // namespace platform
