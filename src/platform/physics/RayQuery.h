#pragma once

// Bullet's side of ray casts; only the physics sources include this.
#include "platform/physics/BulletParts.h"

#include <cstdint>
#include <unordered_map>
#include <vector>

namespace platform {

// Casts a ray through the broadphase like btCollisionWorld::rayTest, but answers the common
// cases itself: a ray that meets a face of a box (static, or a box inside a body's compound) is
// solved exactly with slabs instead of Bullet's iterative convex cast, which is most of a
// wheel's cost, and a ray that passes clear of a sphere or capsule is a miss without asking.
// A ray that starts inside a trigger (box, sphere or capsule) does not hit it, so a wheel
// inside a trigger zone still finds the ground. Rays that start inside a solid or pass within
// a box's collision margin of an edge, rays that come near a round shape, and every other
// shape go to Bullet as before.
void castRayThroughWorld(btDbvtBroadphase& broadphase, const btVector3& from, const btVector3& to,
                         btCollisionWorld::RayResultCallback& result);

// Rays through a world of mostly resting scenery. The resting objects are kept in cells of a
// grid over the ground plane, so a short ray (a wheel's) looks at the few objects near it
// instead of walking Bullet's whole tree from the top; the moving ones are tested directly.
// Each object is answered exactly as castRayThroughWorld answers it. Long rays, and worlds
// with many moving objects, walk the tree.
//
// The same short segment is often asked again before anything moved, with another filter: the
// visible wheels' rays after a step are the wheel contacts' rays of the next. So the last few
// segments keep every hit they found, whatever their callback wanted, in the order the cast
// met them; asked again, a segment hands its kept hits to the new callback, which picks its
// own nearest exactly as a cast would. Any change rays could see forgets them all, but a resting
// object moved by game code only those segments it could touch, before its move or after. The
// owner reports every such change (changed, invalidate, moved); the physics world does.
class WorldRays {
public:
    explicit WorldRays(btCollisionWorld& world) : world_(world) {}
    // Something was added, removed or moved that rays must see; the grid is rebuilt on demand.
    void invalidate() {
        built_ = false;
        changed();
    }
    // A resting object moved: until the next rebuild every ray looks at it wherever it is.
    void moved(const btCollisionObject* object);
    // A pose, bound or shape that rays see changed (a step, a body put somewhere).
    void changed() { ++generation_; }
    void cast(const btVector3& from, const btVector3& to,
              btCollisionWorld::RayResultCallback& result);
    uint64_t rebuilds() const { return rebuilds_; }
    uint64_t reuses() const { return reuses_; }

    // One object a kept segment hit (child: within a compound, else -1).
    struct Hit {
        btCollisionObject* object;
        int child;
        btScalar fraction;
        btVector3 normal; // in the world
    };

private:
    struct Kept {
        btVector3 from, to;
        uint64_t generation = 0; // 0: empty
        std::vector<Hit> hits;
        std::vector<const btCollisionObject*> met; // every object whose bounds it met
    };
    Kept* keptFor(const btVector3& from, const btVector3& to);
    // Drops the kept segments a resting object's move could change (call after the move).
    void forget(const btCollisionObject* object);
    void build();
    void cellRange(const btVector3& lo, const btVector3& hi, int& x0, int& x1, int& z0,
                   int& z1) const;

    btCollisionWorld& world_;
    bool built_ = false;
    bool walkTree_ = false; // too many moving objects for the list to pay
    uint64_t rebuilds_ = 0;
    btScalar cell_ = 4; // m
    btScalar minX_ = 0, minZ_ = 0;
    int nx_ = 0, nz_ = 0;
    std::vector<int> cellStart_;              // per cell, into cellItems_ (one more at the end)
    std::vector<int> cellItems_;              // indices into resting_, ascending in each cell
    std::vector<btCollisionObject*> resting_; // in the world's order
    std::vector<int> everywhere_;             // resting objects too large for cells
    std::vector<btCollisionObject*> moving_;  // tested on every ray
    std::vector<int> loose_;                  // resting objects moved since the build
    std::vector<char> isLoose_;
    std::unordered_map<const btCollisionObject*, int> restingIndex_;
    std::vector<uint32_t> seen_;       // per resting object: the last ray that saw it
    std::vector<btTransform> inverse_; // per resting object: the inverse of its pose
    std::vector<int> candidates_;
    uint32_t ray_ = 0;
    uint64_t generation_ = 1;
    Kept kept_[8]; // a ring: four wheels, twice over, and a few others
    size_t nextKept_ = 0;
    uint64_t reuses_ = 0;
};

// The face of a box (half extents `half`, its margin rounding the edges by `margin`) that a
// ray in the box's own space enters, at `fraction` of the way from `from` to `to`, with its
// outward `normal`. Returns 1 for a hit, 0 for a miss, 2 when the ray starts inside the box,
// -1 when the answer needs the rounded edges (the caller asks Bullet).
int rayBoxFace(const btVector3& half, btScalar margin, const btVector3& from, const btVector3& to,
               btScalar& fraction, btVector3& normal);

// Whether two vectors (x, y, z) or poses are the same to the bit (+0 and -0 differ).
bool sameBits(const btVector3& a, const btVector3& b);
bool sameBits(const btTransform& a, const btTransform& b);

// The squared distance between segments p0-p1 and q0-q1 (either may be a point).
btScalar segmentDistance2(const btVector3& p0, const btVector3& p1, const btVector3& q0,
                          const btVector3& q1);

} // namespace platform
