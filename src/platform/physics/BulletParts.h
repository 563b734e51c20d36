#pragma once

// Bullet's side of the physics world; only the physics sources include this.
#include "platform/core/Math.h"

#include <btBulletDynamicsCommon.h>
#include <memory>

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

struct BulletParts {
    explicit BulletParts(const Layers& layers);
    ~BulletParts();
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    LayerFilter filter;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
};

int layerOf(const btCollisionObject* o);
Rigidbody* ownerBodyOf(const btCollisionObject* o);
// The collider behind one side of a contact or ray hit (child index for a body's compound).
Collider* colliderOf(const btCollisionObject* o, int childIndex);

} // namespace platform
