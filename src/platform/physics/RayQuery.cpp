#include "platform/physics/RayQuery.h"

#include <algorithm>
#include <bit>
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
    if (inside) {
        // Bullet's box is the core less the margin, rounded by the margin; in the corners
        // outside the rounding, Bullet answers.
        btScalar out2 = 0;
        for (int i = 0; i < 3; ++i) {
            const btScalar q = std::abs(from[i]) - (half[i] - margin);
            if (q > 0) out2 += q * q;
        }
        return out2 < margin * margin ? 2 : -1;
    }
    if (axis < 0) return -1;
    // The edges and corners are rounded by the margin: near them, let Bullet answer.
    const btVector3 p = from + d * enter;
    for (int i = 0; i < 3; ++i)
        if (i != axis && std::abs(p[i]) > half[i] - margin) return -1;
    fraction = enter;
    normal = btVector3(0, 0, 0);
    normal[axis] = sign;
    return 1;
}

btScalar segmentDistance2(const btVector3& p0, const btVector3& p1, const btVector3& q0,
                          const btVector3& q1) {
    // Closest points of two segments, clamped in turn (both may be points).
    const btVector3 d1 = p1 - p0, d2 = q1 - q0, r = p0 - q0;
    const btScalar a = d1.dot(d1), e = d2.dot(d2), f = d2.dot(r);
    constexpr btScalar kTiny = btScalar(1e-12);
    btScalar s = 0, t = 0;
    if (a <= kTiny && e <= kTiny) return r.length2();
    if (a <= kTiny) {
        t = std::clamp(f / e, btScalar(0), btScalar(1));
    } else {
        const btScalar c = d1.dot(r);
        if (e <= kTiny) {
            s = std::clamp(-c / a, btScalar(0), btScalar(1));
        } else {
            const btScalar b = d1.dot(d2), denom = a * e - b * b;
            s = denom > kTiny ? std::clamp((b * f - c * e) / denom, btScalar(0), btScalar(1)) : 0;
            t = (b * s + f) / e;
            if (t < 0) {
                t = 0;
                s = std::clamp(-c / a, btScalar(0), btScalar(1));
            } else if (t > 1) {
                t = 1;
                s = std::clamp((b - c) / a, btScalar(0), btScalar(1));
            }
        }
    }
    return (p0 + d1 * s - (q0 + d2 * t)).length2();
}

namespace {

// How far outside a round shape a ray must pass for us to call it a miss without asking
// Bullet: well beyond the few tenths of a millimetre its convex cast can stray.
constexpr btScalar kRoundSlack = btScalar(0.01); // m

// A ray segment in a sphere's or capsule's own space: 0 when it passes well clear of the shape,
// 2 when it starts inside, -1 when Bullet must answer.
int roundRay(const btCollisionShape* shape, const btVector3& from, const btVector3& to) {
    btVector3 a(0, 0, 0), b(0, 0, 0);
    btScalar radius = 0;
    if (shape->getShapeType() == SPHERE_SHAPE_PROXYTYPE) {
        radius = static_cast<const btSphereShape*>(shape)->getRadius();
    } else {
        const auto* capsule = static_cast<const btCapsuleShape*>(shape);
        radius = capsule->getRadius();
        a[capsule->getUpAxis()] = -capsule->getHalfHeight();
        b[capsule->getUpAxis()] = capsule->getHalfHeight();
    }
    if (segmentDistance2(from, from, a, b) < radius * radius) return 2;
    const btScalar clear = radius + kRoundSlack;
    return segmentDistance2(from, to, a, b) > clear * clear ? 0 : -1;
}

bool isRound(const btCollisionShape* shape) {
    const int type = shape->getShapeType();
    return type == SPHERE_SHAPE_PROXYTYPE || type == CAPSULE_SHAPE_PROXYTYPE;
}

// Names the compound child in the hit, as Bullet's own compound ray test does.
struct ChildHits : btCollisionWorld::RayResultCallback {
    btCollisionWorld::RayResultCallback& user;
    int child;
    ChildHits(btCollisionWorld::RayResultCallback& u, int i) : user(u), child(i) {
        m_closestHitFraction = user.m_closestHitFraction;
        m_flags = user.m_flags;
    }
    bool needsCollision(btBroadphaseProxy* p) const override { return user.needsCollision(p); }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorld) override {
        btCollisionWorld::LocalShapeInfo info;
        info.m_shapePart = -1;
        info.m_triangleIndex = child;
        if (!r.m_localShapeInfo) r.m_localShapeInfo = &info;
        const btScalar out = user.addSingleResult(r, normalInWorld);
        m_closestHitFraction = user.m_closestHitFraction;
        return out;
    }
};

bool rayMeetsBox(const btVector3& from, const btVector3& to, const btVector3& lo,
                 const btVector3& hi) {
    btScalar enter = 0, leave = 1;
    const btVector3 d = to - from;
    for (int i = 0; i < 3; ++i) {
        if (std::abs(d[i]) < btScalar(1e-12)) {
            if (from[i] < lo[i] || from[i] > hi[i]) return false;
            continue;
        }
        btScalar t0 = (lo[i] - from[i]) / d[i], t1 = (hi[i] - from[i]) / d[i];
        if (t0 > t1) std::swap(t0, t1);
        enter = std::max(enter, t0);
        leave = std::min(leave, t1);
        if (enter > leave) return false;
    }
    return true;
}

// Hands one hit to the callback unless it has a nearer one already.
void report(btCollisionWorld::RayResultCallback& result, const btCollisionObject* object, int child,
            btScalar fraction, const btVector3& worldNormal) {
    if (fraction >= result.m_closestHitFraction) return;
    btCollisionWorld::LocalShapeInfo info;
    info.m_shapePart = -1;
    info.m_triangleIndex = child;
    btCollisionWorld::LocalRayResult hit(object, child >= 0 ? &info : nullptr, worldNormal,
                                         fraction);
    result.addSingleResult(hit, true);
}

struct BroadphaseRay : btDbvt::ICollide {
    btTransform fromPose, toPose;
    btVector3 from, to;
    btVector3 inverse;
    unsigned int signs[3];
    btScalar lambdaMax;
    btCollisionWorld::RayResultCallback& result;
    // When set, every object the ray meets is answered and each hit kept here, whether the
    // callback wants the object or not; `complete` ends false if Bullet had to answer one.
    std::vector<WorldRays::Hit>* keep = nullptr;
    std::vector<const btCollisionObject*>* met = nullptr; // with keep: the objects visited
    bool complete = true;
    bool live = true; // the callback wants the object being visited

    BroadphaseRay(const btVector3& f, const btVector3& t, btCollisionWorld::RayResultCallback& r)
        : from(f), to(t), result(r) {
        fromPose.setIdentity();
        fromPose.setOrigin(from);
        toPose.setIdentity();
        toPose.setOrigin(to);
        btVector3 dir = to - from;
        dir.normalize();
        for (int i = 0; i < 3; ++i) {
            inverse[i] = dir[i] == btScalar(0) ? btScalar(BT_LARGE_FLOAT) : 1 / dir[i];
            signs[i] = inverse[i] < 0;
        }
        lambdaMax = dir.dot(to - from);
    }

    void found(btCollisionObject* object, int child, btScalar fraction,
               const btVector3& worldNormal) {
        if (keep) keep->push_back({object, child, fraction, worldNormal});
        if (live) report(result, object, child, fraction, worldNormal);
    }
    // Bullet answers this one: only for the callback, and the kept hits lack it.
    bool askBullet() {
        complete = false;
        return live;
    }

    // Our own answer for a box (1 hit, 0 miss) or a sphere or capsule (0 for a sure miss);
    // -1 hands the shape to Bullet. A ray from inside a trigger does not hit it: Bullet's
    // convex cast answers a hit at the very start now and then, which would lift a wheel's
    // ground onto the wheel's centre. From inside a solid shape Bullet answers, as it always has.
    int answer(btCollisionObject* object, int child, const btCollisionShape* shape,
               const btTransform& pose, const btTransform* inverse = nullptr) {
        const int type = shape->getShapeType();
        if (type != BOX_SHAPE_PROXYTYPE && !isRound(shape)) return -1;
        const btTransform inv = inverse ? *inverse : pose.inverse();
        const btVector3 a = inv * from, b = inv * to;
        const bool trigger =
            object->getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE;
        btScalar fraction = 0;
        btVector3 normal;
        const int r =
            type == BOX_SHAPE_PROXYTYPE
                ? rayBoxFace(static_cast<const btBoxShape*>(shape)->getHalfExtentsWithMargin(),
                             shape->getMargin(), a, b, fraction, normal)
                : roundRay(shape, a, b);
        if (r == 2) return trigger ? 0 : -1;
        if (r == 1) found(object, child, fraction, pose.getBasis() * normal);
        return r;
    }

    void compound(btCollisionObject* object, const btCompoundShape& shape,
                  const btTransform& pose) {
        // Children are tested one by one; those the ray's line cannot reach are skipped, as
        // Bullet's own compound test skips them by their bounds.
        const btTransform inv = pose.inverse();
        const btVector3 a = inv * from, b = inv * to;
        for (int i = 0; i < shape.getNumChildShapes(); ++i) {
            const btCollisionShape* child = shape.getChildShape(i);
            const btTransform& local = shape.getChildTransform(i);
            btVector3 lo, hi;
            child->getAabb(local, lo, hi);
            if (!rayMeetsBox(a, b, lo, hi)) continue;
            const btTransform childPose = pose * local;
            if (answer(object, i, child, childPose) >= 0 || !askBullet()) continue;
            btCollisionObjectWrapper wrap(nullptr, child, object, childPose, -1, i);
            ChildHits hits(result, i);
            btCollisionWorld::rayTestSingleInternal(fromPose, toPose, &wrap, hits);
        }
    }

    // Whether the ray meets an object's bounds, tested as Bullet's tree tests its leaves.
    bool meets(const btCollisionObject* object) const {
        const btBroadphaseProxy* proxy = object->getBroadphaseHandle();
        const btVector3 bounds[2] = {proxy->m_aabbMin, proxy->m_aabbMax};
        btScalar tmin = 1;
        return btRayAabb2(from, inverse, signs, bounds, tmin, 0, lambdaMax);
    }

    // `inverse`, when known, is the inverse of the object's pose.
    void visit(btCollisionObject* object, const btTransform* inverse = nullptr) {
        // At a hit at the very start nothing can be nearer.
        live = result.m_closestHitFraction != btScalar(0) &&
               result.needsCollision(object->getBroadphaseHandle());
        if (!live && !keep) return;
        if (met) met->push_back(object);
        const btCollisionShape* shape = object->getCollisionShape();
        const btTransform& pose = object->getWorldTransform();
        if (shape->getShapeType() == COMPOUND_SHAPE_PROXYTYPE) {
            compound(object, *static_cast<const btCompoundShape*>(shape), pose);
            return;
        }
        if (answer(object, -1, shape, pose, inverse) >= 0 || !askBullet()) return;
        btCollisionWorld::rayTestSingle(fromPose, toPose, object, shape, pose, result);
    }

    void Process(const btDbvtNode* leaf) override {
        auto* proxy = static_cast<btBroadphaseProxy*>(leaf->data);
        visit(static_cast<btCollisionObject*>(proxy->m_clientObject));
    }
};

void walkTrees(btDbvtBroadphase& broadphase, BroadphaseRay& ray) {
    // Bullet's own walk builds and clears a stack on every cast; this one is kept. Both trees
    // are walked in Bullet's order (moving, then resting).
    static thread_local btAlignedObjectArray<const btDbvtNode*> stack;
    const btVector3 none(0, 0, 0);
    for (btDbvt& tree : broadphase.m_sets)
        tree.rayTestInternal(tree.m_root, ray.from, ray.to, ray.inverse, ray.signs, ray.lambdaMax,
                             none, none, stack, ray);
}

// Beyond these the grid does not pay: more moving objects than a tree walk would skip, an
// object over more cells than a wheel ray could want, a ray over more cells than a short one.
constexpr size_t kMaxMoving = 32;
constexpr int kMaxObjectCells = 256;
constexpr int kMaxRayCells = 16;
constexpr int kMaxCells = 1 << 16;

} // namespace

void castRayThroughWorld(btDbvtBroadphase& broadphase, const btVector3& from, const btVector3& to,
                         btCollisionWorld::RayResultCallback& result) {
    BroadphaseRay ray(from, to, result);
    walkTrees(broadphase, ray);
}

void WorldRays::build() {
    built_ = true;
    ++rebuilds_;
    resting_.clear();
    moving_.clear();
    loose_.clear();
    restingIndex_.clear();
    const btCollisionObjectArray& all = world_.getCollisionObjectArray();
    for (int i = 0; i < all.size(); ++i) {
        btCollisionObject* o = all[i];
        if (!o->getBroadphaseHandle()) continue;
        // Kinematic objects count as static to Bullet, but they move every step.
        const bool rests = o->getCollisionFlags() & btCollisionObject::CF_STATIC_OBJECT;
        (rests ? resting_ : moving_).push_back(o);
    }
    walkTree_ = moving_.size() > kMaxMoving;
    seen_.assign(resting_.size(), 0);
    isLoose_.assign(resting_.size(), 0);
    inverse_.resize(resting_.size());
    for (size_t i = 0; i < resting_.size(); ++i)
        inverse_[i] = resting_[i]->getWorldTransform().inverse();
    for (size_t i = 0; i < resting_.size(); ++i)
        restingIndex_[resting_[i]] = static_cast<int>(i);
    ray_ = 0;
    // The cell grows until the grid over the resting objects that fit in cells is small enough.
    for (cell_ = 4;; cell_ *= 2) {
        everywhere_.clear();
        btScalar loX = BT_LARGE_FLOAT, loZ = BT_LARGE_FLOAT, hiX = -BT_LARGE_FLOAT,
                 hiZ = -BT_LARGE_FLOAT;
        for (size_t i = 0; i < resting_.size(); ++i) {
            const btBroadphaseProxy* p = resting_[i]->getBroadphaseHandle();
            const btScalar dx = p->m_aabbMax.x() - p->m_aabbMin.x();
            const btScalar dz = p->m_aabbMax.z() - p->m_aabbMin.z();
            if ((dx / cell_ + 2) * (dz / cell_ + 2) > kMaxObjectCells) {
                everywhere_.push_back(static_cast<int>(i));
                continue;
            }
            loX = std::min(loX, p->m_aabbMin.x());
            loZ = std::min(loZ, p->m_aabbMin.z());
            hiX = std::max(hiX, p->m_aabbMax.x());
            hiZ = std::max(hiZ, p->m_aabbMax.z());
        }
        if (loX > hiX) { // nothing small: one cell holds everything
            loX = hiX = loZ = hiZ = 0;
        }
        minX_ = loX;
        minZ_ = loZ;
        nx_ = static_cast<int>((hiX - loX) / cell_) + 1;
        nz_ = static_cast<int>((hiZ - loZ) / cell_) + 1;
        if (static_cast<int64_t>(nx_) * nz_ <= kMaxCells) break;
    }
    // Cell lists, each in the world's order, packed one after another; the objects too large
    // to place are in every cell.
    const size_t cells = static_cast<size_t>(nx_) * static_cast<size_t>(nz_);
    cellStart_.assign(cells + 1, 0);
    cellItems_.clear();
    for (int pass = 0; pass < 2; ++pass) {
        for (size_t i = 0, e = 0; i < resting_.size(); ++i) {
            int x0 = 0, x1 = nx_ - 1, z0 = 0, z1 = nz_ - 1;
            if (e < everywhere_.size() && everywhere_[e] == static_cast<int>(i)) {
                ++e;
            } else {
                const btBroadphaseProxy* p = resting_[i]->getBroadphaseHandle();
                cellRange(p->m_aabbMin, p->m_aabbMax, x0, x1, z0, z1);
            }
            for (int z = z0; z <= z1; ++z)
                for (int x = x0; x <= x1; ++x) {
                    const size_t c =
                        static_cast<size_t>(z) * static_cast<size_t>(nx_) + static_cast<size_t>(x);
                    if (pass == 0)
                        ++cellStart_[c + 1];
                    else
                        cellItems_[static_cast<size_t>(cellStart_[c]++)] = static_cast<int>(i);
                }
        }
        if (pass == 0) {
            for (size_t c = 0; c < cells; ++c)
                cellStart_[c + 1] += cellStart_[c];
            cellItems_.resize(static_cast<size_t>(cellStart_[cells]));
        } else {
            // Filling moved each start to the next cell's; move them back.
            for (size_t c = cells; c > 0; --c)
                cellStart_[c] = cellStart_[c - 1];
            cellStart_[0] = 0;
        }
    }
}

void WorldRays::moved(const btCollisionObject* object) {
    forget(object);
    if (!built_) return;
    const auto it = restingIndex_.find(object);
    if (it == restingIndex_.end()) {
        invalidate();
        return;
    }
    const size_t i = static_cast<size_t>(it->second);
    inverse_[i] = object->getWorldTransform().inverse();
    char& loose = isLoose_[i];
    if (loose) return;
    loose = 1;
    loose_.insert(std::lower_bound(loose_.begin(), loose_.end(), it->second), it->second);
    if (loose_.size() > kMaxMoving) invalidate(); // they are moving objects after all
}

void WorldRays::forget(const btCollisionObject* object) {
    // Beyond rounding: a segment this far from an object's bounds cannot meet them.
    const btVector3 slack(kRoundSlack, kRoundSlack, kRoundSlack);
    const btBroadphaseProxy* p = object->getBroadphaseHandle();
    for (Kept& k : kept_) {
        if (k.generation != generation_) continue;
        btVector3 lo = k.from, hi = k.from;
        lo.setMin(k.to);
        hi.setMax(k.to);
        const bool metBefore = std::find(k.met.begin(), k.met.end(), object) != k.met.end();
        if (metBefore || !p ||
            TestAabbAgainstAabb2(lo - slack, hi + slack, p->m_aabbMin, p->m_aabbMax))
            k.generation = 0;
    }
}

void WorldRays::cellRange(const btVector3& lo, const btVector3& hi, int& x0, int& x1, int& z0,
                          int& z1) const {
    auto at = [&](btScalar v, btScalar origin, int n) {
        const btScalar c = std::floor((v - origin) / cell_);
        return static_cast<int>(std::clamp(c, btScalar(0), static_cast<btScalar>(n - 1)));
    };
    x0 = at(lo.x(), minX_, nx_);
    x1 = at(hi.x(), minX_, nx_);
    z0 = at(lo.z(), minZ_, nz_);
    z1 = at(hi.z(), minZ_, nz_);
}

namespace {} // namespace

bool sameBits(const btVector3& a, const btVector3& b) {
    for (int i = 0; i < 3; ++i)
        if (std::bit_cast<uint32_t>(a[i]) != std::bit_cast<uint32_t>(b[i])) return false;
    return true;
}

bool sameBits(const btTransform& a, const btTransform& b) {
    for (int i = 0; i < 3; ++i)
        if (!sameBits(a.getBasis()[i], b.getBasis()[i])) return false;
    return sameBits(a.getOrigin(), b.getOrigin());
}

WorldRays::Kept* WorldRays::keptFor(const btVector3& from, const btVector3& to) {
    for (Kept& k : kept_)
        if (k.generation == generation_ && sameBits(k.from, from) && sameBits(k.to, to)) return &k;
    return nullptr;
}

void WorldRays::cast(const btVector3& from, const btVector3& to,
                     btCollisionWorld::RayResultCallback& result) {
    if (!built_) build();
    if (const Kept* k = keptFor(from, to)) {
        ++reuses_;
        for (const Hit& h : k->hits)
            if (result.needsCollision(h.object->getBroadphaseHandle()))
                report(result, h.object, h.child, h.fraction, h.normal);
        return;
    }
    BroadphaseRay ray(from, to, result);
    auto& broadphase = *static_cast<btDbvtBroadphase*>(world_.getBroadphase());
    btVector3 lo = from, hi = from;
    lo.setMin(to);
    hi.setMax(to);
    int x0, x1, z0, z1;
    cellRange(lo, hi, x0, x1, z0, z1);
    if (walkTree_ || (x1 - x0 + 1) * (z1 - z0 + 1) > kMaxRayCells) {
        walkTrees(broadphase, ray);
        return;
    }
    Kept& keep = kept_[nextKept_];
    nextKept_ = (nextKept_ + 1) % std::size(kept_);
    keep.from = from;
    keep.to = to;
    keep.generation = 0;
    keep.hits.clear();
    keep.met.clear();
    ray.keep = &keep.hits;
    ray.met = &keep.met;
    // Moving objects first, as Bullet walks its tree of moving objects first.
    for (btCollisionObject* o : moving_)
        if (ray.meets(o)) ray.visit(o);
    if (++ray_ == 0) { // the stamps wrapped round: start them again
        std::fill(seen_.begin(), seen_.end(), 0u);
        ray_ = 1;
    }
    // Each resting object once, in the world's order whatever cells the ray crossed, so that
    // ties between objects resolve alike every time.
    auto look = [&](int i) {
        const size_t k = static_cast<size_t>(i);
        if (ray.meets(resting_[k])) ray.visit(resting_[k], &inverse_[k]);
    };
    if (x0 == x1 && z0 == z1) {
        // One cell (a wheel's ray): its list and the moved objects, merged.
        const size_t c =
            static_cast<size_t>(z0) * static_cast<size_t>(nx_) + static_cast<size_t>(x0);
        const int* item = cellItems_.data() + cellStart_[c];
        const int* end = cellItems_.data() + cellStart_[c + 1];
        auto loose = loose_.begin();
        while (item != end || loose != loose_.end()) {
            if (loose == loose_.end() || (item != end && *item < *loose)) {
                look(*item++);
            } else {
                if (item != end && *item == *loose) ++item;
                look(*loose++);
            }
        }
    } else {
        if (++ray_ == 0) { // the stamps wrapped round: start them again
            std::fill(seen_.begin(), seen_.end(), 0u);
            ray_ = 1;
        }
        candidates_.assign(loose_.begin(), loose_.end());
        for (int i : loose_)
            seen_[static_cast<size_t>(i)] = ray_;
        for (int z = z0; z <= z1; ++z)
            for (int x = x0; x <= x1; ++x) {
                const size_t c =
                    static_cast<size_t>(z) * static_cast<size_t>(nx_) + static_cast<size_t>(x);
                for (int k = cellStart_[c]; k < cellStart_[c + 1]; ++k) {
                    const int i = cellItems_[static_cast<size_t>(k)];
                    if (seen_[static_cast<size_t>(i)] == ray_) continue;
                    seen_[static_cast<size_t>(i)] = ray_;
                    candidates_.push_back(i);
                }
            }
        std::sort(candidates_.begin(), candidates_.end());
        for (int i : candidates_)
            look(i);
    }
    if (ray.complete) keep.generation = generation_;
}

} // namespace platform
