#pragma once

// Bullet's side of ray casts; only the physics sources include this.
#include "platform/physics/BulletParts.h"

namespace platform {

// Casts a ray through the broadphase like btCollisionWorld::rayTest, but answers the common
// case itself: a ray that meets a face of a box (a static box, or a box inside a body's
// compound) is solved exactly with slabs instead of Bullet's iterative convex cast, which is
// most of a wheel's cost. Rays that start inside a box or pass within the box's collision
// margin of an edge, and every other shape, go to Bullet as before.
void castRayThroughWorld(btCollisionWorld& world, const btVector3& from, const btVector3& to,
                         btCollisionWorld::RayResultCallback& result);

// The face of a box (half extents `half`, its margin rounding the edges by `margin`) that a
// ray in the box's own space enters, at `fraction` of the way from `from` to `to`, with its
// outward `normal`. Returns 1 for a hit, 0 for a miss, -1 when the answer needs the rounded
// edges or the ray starts inside (the caller asks Bullet).
int rayBoxFace(const btVector3& half, btScalar margin, const btVector3& from, const btVector3& to,
               btScalar& fraction, btVector3& normal);

} // namespace platform
