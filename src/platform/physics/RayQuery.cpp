#include "platform/physics/RayQuery.h"

#include <algorithm>
#include <cmath>

namespace platform {

int rayBoxFace(const btVector3& half, btScalar margin, const btVector3& from, const btVector3& to,
               btScalar& fraction, btVector3& normal) {
    const btVector3 d = to - from;
    bool inside = true;
    btScalar enter = 0, leave = 1;
    int axis = -1;
    btScalar sign = 0;
    for (int i = 0; i < 3; ++i) {
        if (std::abs(from[i]) > half[i]) inside = false;
        if (std::abs(d[i]) < btScalar(1e-12)) {
            if (std::abs(from[i]) > half[i]) return 0; // parallel and outside this slab
            continue;
        }
        btScalar t0 = (-half[i] - from[i]) / d[i], t1 = (half[i] - from[i]) / d[i];
        btScalar s = -1; // entering through the negative face
        if (t0 > t1) {
            std::swap(t0, t1);
            s = 1;
        }
        if (t0 > enter) {
            enter = t0;
            axis = i;
            sign = s;
        }
        leave = std::min(leave, t1);
        if (enter > leave) return 0;
    }
    if (inside || axis < 0) return -1;
    // The edges and corners are rounded by the margin: near them, let Bullet answer.
    const btVector3 p = from + d * enter;
    for (int i = 0; i < 3; ++i)
        if (i != axis && std::abs(p[i]) > half[i] - margin) return -1;
    fraction = enter;
    normal = btVector3(0, 0, 0);
    normal[axis] = sign;
    return 1;
}

namespace {

struct BroadphaseRay : btBroadphaseRayCallback {
    btTransform fromPose, toPose;
    btVector3 from, to;
    btCollisionWorld::RayResultCallback& result;

    BroadphaseRay(const btVector3& f, const btVector3& t, btCollisionWorld::RayResultCallback& r)
        : from(f), to(t), result(r) {
        fromPose.setIdentity();
        fromPose.setOrigin(from);
        toPose.setIdentity();
        toPose.setOrigin(to);
        btVector3 dir = to - from;
        dir.normalize();
        for (int i = 0; i < 3; ++i) {
            m_rayDirectionInverse[i] =
                dir[i] == btScalar(0) ? btScalar(BT_LARGE_FLOAT) : 1 / dir[i];
            m_signs[i] = m_rayDirectionInverse[i] < 0;
        }
        m_lambda_max = dir.dot(to - from);
    }

    void report(const btCollisionObject* object, int child, btScalar fraction,
                const btVector3& worldNormal) {
        if (fraction >= result.m_closestHitFraction) return;
        btCollisionWorld::LocalShapeInfo info;
        info.m_shapePart = -1;
        info.m_triangleIndex = child;
        btCollisionWorld::LocalRayResult hit(object, child >= 0 ? &info : nullptr, worldNormal,
                                             fraction);
        result.addSingleResult(hit, true);
    }

    bool process(const btBroadphaseProxy* proxy) override {
        if (result.m_closestHitFraction == btScalar(0)) return false; // nothing can be nearer
        auto* object = static_cast<btCollisionObject*>(proxy->m_clientObject);
        if (!result.needsCollision(object->getBroadphaseHandle())) return true;
        const btCollisionShape* shape = object->getCollisionShape();
        const btTransform& pose = object->getWorldTransform();
        if (shape->getShapeType() == BOX_SHAPE_PROXYTYPE) {
            const auto* box = static_cast<const btBoxShape*>(shape);
            const btTransform inv = pose.inverse();
            btScalar fraction;
            btVector3 normal;
            const int r = rayBoxFace(box->getHalfExtentsWithMargin(), box->getMargin(), inv * from,
                                     inv * to, fraction, normal);
            if (r == 1) report(object, -1, fraction, pose.getBasis() * normal);
            if (r >= 0) return true;
        } else if (shape->getShapeType() == COMPOUND_SHAPE_PROXYTYPE) {
            const auto* compound = static_cast<const btCompoundShape*>(shape);
            bool allBoxes = true;
            for (int i = 0; i < compound->getNumChildShapes() && allBoxes; ++i)
                allBoxes = compound->getChildShape(i)->getShapeType() == BOX_SHAPE_PROXYTYPE;
            if (allBoxes) {
                // Decide every child before reporting any, so that an undecided one can still
                // send the whole compound to Bullet.
                struct Hit {
                    int child;
                    btScalar fraction;
                    btVector3 normal;
                };
                btAlignedObjectArray<Hit> hits;
                bool undecided = false;
                for (int i = 0; i < compound->getNumChildShapes() && !undecided; ++i) {
                    const auto* child = static_cast<const btBoxShape*>(compound->getChildShape(i));
                    const btTransform childPose = pose * compound->getChildTransform(i);
                    const btTransform inv = childPose.inverse();
                    Hit h{i, 0, btVector3(0, 0, 0)};
                    const int r = rayBoxFace(child->getHalfExtentsWithMargin(), child->getMargin(),
                                             inv * from, inv * to, h.fraction, h.normal);
                    undecided = r < 0;
                    if (r == 1) {
                        h.normal = childPose.getBasis() * h.normal;
                        hits.push_back(h);
                    }
                }
                if (!undecided) {
                    for (int k = 0; k < hits.size(); ++k)
                        report(object, hits[k].child, hits[k].fraction, hits[k].normal);
                    return true;
                }
            }
        }
        btCollisionWorld::rayTestSingle(fromPose, toPose, object, shape, pose, result);
        return true;
    }
};

} // namespace

void castRayThroughWorld(btCollisionWorld& world, const btVector3& from, const btVector3& to,
                         btCollisionWorld::RayResultCallback& result) {
    BroadphaseRay ray(from, to, result);
    world.getBroadphase()->rayTest(from, to, ray);
}

} // namespace platform
