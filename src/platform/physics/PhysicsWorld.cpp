/*
 * Runs a Bullet simulation for scene objects: it builds Bullet objects from colliders and bodies,
 * carries poses both ways around each step and answers ray casts. Changes to shapes or membership
 * mostly set dirty flags, and sync() does the building at the next step or ray cast. A step syncs,
 * pulls poses from the nodes, runs the wheels, simulates, pushes poses back, then collects and
 * delivers contacts. Between steps animate() blends the last two poses for drawing. rays_ is told
 * of each change that could make its stored data stale.
 */
#include "platform/physics/PhysicsWorld.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/BulletParts.h"
#include "platform/physics/Collider.h"
#include "platform/physics/ContactTracker.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/RayQuery.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/WheelContact.h"
#include "platform/physics/WheelSolver.h"

#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

namespace platform {

namespace {

template <class T> void eraseFrom(std::vector<T*>& v, T* p) {
    v.erase(std::remove(v.begin(), v.end(), p), v.end());
}

// Grows whenever this node or one of its parents is moved by game code.
uint64_t poseStamp(const Node& n) {
    uint64_t s = 0;
    for (const Node* p = &n; p; p = p->parent())
        s += p->changeCount();
    return s;
}

// A mirrored scale of (-1, 1, 1) becomes (1, 1, 1), so shape sizes stay positive.
Vec3 absScale(const Node& n) {
    return glm::abs(n.lossyScale());
}

btTransform poseOf(Vec3 p, Quat q) {
    return btTransform(toBt(q), toBt(p));
}

// Bullet calls its contact-added callback only for pairs where at least one object carries this
// flag.
constexpr int kMaterialFlag = btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK;

// Keeps the nearest hit that passes the filters. needsCollision() drops whole Bullet objects
// early; addSingleResult() tests single colliders, because the children of one body can lie on
// different layers.
struct RayCallback : btCollisionWorld::RayResultCallback {
    uint32_t mask = 0;
    bool hitTriggers = true;
    const Rigidbody* ignore = nullptr;
    Collider* collider = nullptr;
    btVector3 normal{0, 1, 0};

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        if (!hitTriggers && (o->getUserIndex() & kObjTrigger)) return false;
        return !ignore || ownerBodyOf(o) != ignore;
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorld) override {
        // A compound names its child in the triangle index.
        const int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        Collider* c = colliderOf(r.m_collisionObject, child);
        // Returning the fraction unchanged lets the ray go on, so a collider behind a filtered one
        // can still be found.
        if (!c || !((mask >> c->object()->layer()) & 1u)) return m_closestHitFraction;
        if (!hitTriggers && c->isTrigger()) return m_closestHitFraction;
        m_closestHitFraction = r.m_hitFraction;
        m_collisionObject = r.m_collisionObject;
        collider = c;
        // A normal given in the object's frame is turned into world space here.
        normal = normalInWorld
                     ? r.m_hitNormalLocal
                     : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        return r.m_hitFraction;
    }
};

} // namespace

PhysicsWorld::PhysicsWorld(Engine& engine)
    : engine_(&engine), bt_(std::make_unique<BulletParts>(engine.layers())),
      contacts_(std::make_unique<ContactTracker>()),
      rays_(std::make_unique<WorldRays>(bt_->world)) {
    // Static colliders only move when game code moves them; we update those ourselves.
    bt_->world.setForceUpdateAllAabbs(false);
}

PhysicsWorld::~PhysicsWorld() {
    // Both loops walk copies, since removeCollider() and removeBody() edit the lists. No exit
    // callbacks are sent during teardown.
    for (Collider* c : std::vector<Collider*>(colliders_.items()))
        removeCollider(*c, false);
    for (Rigidbody* b : std::vector<Rigidbody*>(bodies_))
        removeBody(*b);
    for (WheelContact* w : wheels_)
        w->world_ = nullptr;
}

btDiscreteDynamicsWorld& PhysicsWorld::bulletWorld() {
    // The caller may move things, or wake them.
    rays_->changed();
    bt_->world.restless();
    return bt_->world;
}

void PhysicsWorld::setGravity(Vec3 g) {
    if (!isFinite(g)) {
        Log::error("physics: gravity must be finite");
        return;
    }
    gravity_ = g;
    bt_->world.setGravity(toBt(g));
    // Bullet's setGravity() also writes to bodies already in its world, so each body's own
    // settings are applied again after it.
    for (Rigidbody* b : bodies_)
        b->applySettings();
}

// Keeps a replaced shape alive until sync() has rebuilt its users. The shape of a removed
// collider, for example, is still a child of its body's compound until then. Null is ignored.
void PhysicsWorld::retire(std::unique_ptr<btCollisionShape> shape) {
    if (shape) retired_.push_back(std::move(shape));
}

// ---------------------------------------------------------------- membership

void PhysicsWorld::addCollider(Collider& c) {
    c.world_ = this;
    c.shapeDirty_ = true;
    colliders_.add(&c);
    structureDirty_ = true;
}

// Takes the collider out of Bullet at once if it has its own object; a child of a compound leaves
// when sync() rebuilds the body. The callbacks come last because they run game code, which may
// call back into the world after its lists are settled.
void PhysicsWorld::removeCollider(Collider& c, bool notify) {
    detachCollider(c);
    if (c.body_) c.body_->dirty_ = true;
    c.body_ = nullptr;
    retire(std::move(c.shape_));
    colliders_.remove(&c);
    c.world_ = nullptr;
    structureDirty_ = true;
    if (notify) contacts_->colliderGone(c);
}

void PhysicsWorld::colliderChanged(Collider& c) {
    c.shapeDirty_ = true;
    // A collider inside a compound has no Bullet object of its own to replace, so its whole body
    // is rebuilt.
    if (c.body_) c.body_->dirty_ = true;
    structureDirty_ = true;
}

void PhysicsWorld::addBody(Rigidbody& b) {
    // A new epoch makes wheelBody() drop its remembered answers, as the new body may be nearer to
    // a wheel than the old one.
    ++bodiesEpoch_;
    b.world_ = this;
    b.dirty_ = true;
    bodies_.push_back(&b);
    structureDirty_ = true;
}

void PhysicsWorld::removeBody(Rigidbody& b) {
    ++bodiesEpoch_;
    if (b.body_) {
        // Saved before the Bullet body goes away. rebuildBody() gives these velocities to the new
        // one if this body is added again.
        b.pendingVelocity_ = b.velocity();
        b.pendingAngular_ = b.angularVelocity();
        bt_->world.removeRigidBody(b.body_.get());
        rays_->invalidate();
    }
    for (Collider* t : b.triggers_)
        detachCollider(*t);
    // The colliders stay in the world. The next sync() finds another body above them or makes them
    // static.
    for (Collider* c : colliders_.items())
        if (c->body_ == &b) {
            c->body_ = nullptr;
            c->shapeDirty_ = true;
        }
    b.colliders_.clear();
    b.triggers_.clear();
    b.body_.reset();
    retire(std::unique_ptr<btCollisionShape>(b.compound_.release()));
    eraseFrom(bodies_, &b);
    // Clears the remembered body so that no wheel keeps a pointer to one that may be about to be
    // destroyed.
    for (WheelContact* w : wheels_)
        if (w->body_ == &b) w->body_ = nullptr;
    b.world_ = nullptr;
    structureDirty_ = true;
}

void PhysicsWorld::bodySettingsChanged(Rigidbody& b) {
    b.dirty_ = true;
    structureDirty_ = true;
}

void PhysicsWorld::addWheel(WheelContact& w) {
    w.world_ = this;
    wheels_.push_back(&w);
}

void PhysicsWorld::removeWheel(WheelContact& w) {
    eraseFrom(wheels_, &w);
    w.world_ = nullptr;
    w.body_ = nullptr;
    w.grounded_ = false;
}

// The nearest body wins, starting with the collider's own object. One that is not registered in
// this world is passed over and the search goes on upward.
Rigidbody* PhysicsWorld::ownerBody(Collider& c) const {
    for (SceneObject* o = c.object(); o; o = o->parent())
        if (auto* b = o->getComponent<Rigidbody>(); b && b->world_ == this) return b;
    return nullptr;
}

// Only static colliders and triggers have an object of their own. For a child of a compound this
// just resets the index; the compound itself is not changed.
void PhysicsWorld::detachCollider(Collider& c) {
    if (c.object_) {
        bt_->world.removeCollisionObject(c.object_.get());
        rays_->invalidate();
    }
    c.object_.reset();
    c.childIndex_ = -1;
}

// ---------------------------------------------------------------- building Bullet's side

void PhysicsWorld::sync() {
    if (!structureDirty_) return;
    structureDirty_ = false;
    // Settles who owns each collider before any body is rebuilt, so a body with several changed
    // colliders is rebuilt once.
    for (Collider* c : colliders_.items()) {
        Rigidbody* want = ownerBody(*c);
        if (c->body_ != want) {
            // The old owner must be rebuilt too, to drop the shape from its compound.
            if (c->body_) c->body_->dirty_ = true;
            detachCollider(*c);
            c->body_ = want;
            c->shapeDirty_ = true;
        }
        if (want) {
            if (c->shapeDirty_) want->dirty_ = true;
        } else if (c->shapeDirty_ || !c->object_) {
            attachStatic(*c);
        }
    }
    for (Rigidbody* b : bodies_)
        if (b->dirty_) rebuildBody(*b);
    // Bodies and static objects use their new shapes by now, so the old ones can be freed.
    retired_.clear();
}

void PhysicsWorld::attachStatic(Collider& c) {
    detachCollider(c);
    retire(std::move(c.shape_));
    // Remembered so that pullPoses() can tell a plain move from a change of scale, which needs a
    // new shape.
    c.builtScale_ = absScale(c.node());
    c.shape_ = c.makeShape(c.builtScale_);
    c.shapeDirty_ = false;
    c.poseStamp_ = poseStamp(c.node());
    // Without a shape the collider stays registered with no Bullet object, and a later sync() that
    // has work to do tries again.
    if (!c.shape_) return;
    rays_->invalidate();
    c.shape_->setUserPointer(&c);
    c.object_ = std::make_unique<btCollisionObject>();
    btCollisionObject& o = *c.object_;
    o.setCollisionShape(c.shape_.get());
    // transformPoint() applies the node's scale and rotation to the centre offset, so the offset
    // follows the object.
    o.setWorldTransform(poseOf(c.node().transformPoint(c.center()), c.node().rotation()));
    int flags = btCollisionObject::CF_STATIC_OBJECT | kMaterialFlag;
    if (c.trigger_) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    o.setCollisionFlags(flags);
    o.setUserPointer(&c);
    o.setUserIndex(c.trigger_ ? kObjTrigger : 0);
    o.setFriction(c.material_.dynamicFriction);
    o.setRestitution(c.material_.bounciness);
    // Asleep, Bullet leaves its bounds alone each step; pullPoses updates them on a move.
    o.setActivationState(ISLAND_SLEEPING);
    bt_->world.addCollisionObject(&o, btBroadphaseProxy::StaticFilter,
                                  btBroadphaseProxy::AllFilter);
}

// Builds one compound from the body's solid colliders and a separate Bullet object for each of its
// triggers. The Bullet body is taken out first and added again at the end, because its collision
// group depends on whether it is static, kinematic or dynamic.
void PhysicsWorld::rebuildBody(Rigidbody& b) {
    btDiscreteDynamicsWorld& w = bt_->world;
    rays_->invalidate();
    if (b.body_) w.removeRigidBody(b.body_.get());
    for (Collider* t : b.triggers_)
        detachCollider(*t);
    b.colliders_.clear();
    b.triggers_.clear();
    const bool moving = !b.isStatic();
    const bool dynamic = moving && !b.kinematic_;
    const Node& bn = b.node();
    const Vec3 bp = bn.position();
    const Quat bq = bn.rotation();
    // The conjugate is the inverse only for a unit quaternion.
    const Quat inv = glm::conjugate(bq);
    auto compound = std::make_unique<btCompoundShape>(true);
    for (Collider* c : colliders_.items()) {
        if (c->body_ != &b) continue;
        if (dynamic && dynamic_cast<MeshCollider*>(c)) {
            Log::error(c->object()->path() +
                       ": a MeshCollider cannot move with a dynamic body; it is left out");
            continue;
        }
        retire(std::move(c->shape_));
        c->builtScale_ = absScale(c->node());
        c->shape_ = c->makeShape(c->builtScale_);
        c->shapeDirty_ = false;
        c->childIndex_ = -1;
        if (!c->shape_) continue;
        c->shape_->setUserPointer(c);
        // The collider's place in the body's frame. With an unrotated body at (0, 5, 0) and the
        // collider's centre at (1, 5, 0), relPos is (1, 0, 0).
        const Vec3 relPos = inv * (c->node().transformPoint(c->center()) - bp);
        const Quat relRot = inv * c->node().rotation();
        if (c->trigger_) {
            // Bullet's no-response flag applies to a whole object, so a trigger cannot be a child
            // of the solid compound. pullPoses() uses these offsets to carry it along with the
            // body.
            c->offsetPos_ = relPos;
            c->offsetRot_ = relRot;
            c->object_ = std::make_unique<btCollisionObject>();
            btCollisionObject& o = *c->object_;
            o.setCollisionShape(c->shape_.get());
            o.setCollisionFlags(btCollisionObject::CF_KINEMATIC_OBJECT |
                                btCollisionObject::CF_NO_CONTACT_RESPONSE);
            o.setUserPointer(c);
            o.setUserIndex(kObjTrigger | (moving ? kObjMoving : 0) | (dynamic ? kObjDynamic : 0));
            o.setActivationState(DISABLE_DEACTIVATION);
            o.setWorldTransform(poseOf(bp, bq) * poseOf(relPos, relRot));
            w.addCollisionObject(&o, btBroadphaseProxy::KinematicFilter,
                                 btBroadphaseProxy::AllFilter);
            b.triggers_.push_back(c);
        } else {
            // The child index and the position in colliders_ grow together; triggers and colliders
            // without a shape take up neither. Keep the three statements here in step.
            c->childIndex_ = compound->getNumChildShapes();
            // Bullet puts a body's origin at its centre of mass, so children are shifted by it:
            // relPos (1, 0, 0) with a centre of mass at (0, -0.5, 0) gives (1, 0.5, 0).
            compound->addChildShape(poseOf(relPos - b.centerOfMass_, relRot), c->shape_.get());
            b.colliders_.push_back(c);
        }
    }
    // Zero mass tells Bullet that forces and contacts do not move the body.
    const float mass = dynamic ? b.mass_ : 0.0f;
    btVector3 inertia(0, 0, 0);
    if (mass > 0) {
        // Zero inertia would keep a body without solid shapes from turning. It gets that of a ball
        // of radius 0.5 instead: 2/5 * mass * 0.25 = 0.1 * mass.
        if (compound->getNumChildShapes() > 0)
            compound->calculateLocalInertia(mass, inertia);
        else
            inertia = btVector3(1, 1, 1) * (0.1f * mass); // a 0.5 m ball
    }
    // Later rebuilds reuse the same Bullet body, so its velocities carry on; the pending ones
    // serve a newly created body.
    if (!b.body_) {
        btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, compound.get(), inertia);
        b.body_ = std::make_unique<btRigidBody>(info);
        b.body_->setLinearVelocity(toBt(b.pendingVelocity_));
        b.body_->setAngularVelocity(toBt(b.pendingAngular_));
    } else {
        b.body_->setCollisionShape(compound.get());
        b.body_->setMassProps(mass, inertia);
    }
    // Retired only now, when the body already points at the new compound.
    retire(std::unique_ptr<btCollisionShape>(b.compound_.release()));
    b.compound_ = std::move(compound);
    btRigidBody& body = *b.body_;
    // Both motion flags are cleared first, so a body that changes kind does not keep the old one.
    // A dynamic body ends with neither.
    int flags = (body.getCollisionFlags() &
                 ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT)) |
                kMaterialFlag;
    if (!moving) flags |= btCollisionObject::CF_STATIC_OBJECT;
    if (moving && !dynamic) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    body.setCollisionFlags(flags);
    body.setUserPointer(&b);
    body.setUserIndex(kObjBody | (moving ? kObjMoving : 0) | (dynamic ? kObjDynamic : 0));
    // Bullet's pose is that of the centre of mass, so the offset is turned into world space and
    // added to the node's position.
    const btTransform pose = poseOf(bp + bq * b.centerOfMass_, bq);
    body.setCenterOfMassTransform(pose);
    body.setInterpolationWorldTransform(pose);
    if (!b.colliders_.empty()) {
        body.setFriction(b.colliders_.front()->material_.dynamicFriction);
        body.setRestitution(b.colliders_.front()->material_.bounciness);
    }
    w.addRigidBody(&body,
                   dynamic  ? btBroadphaseProxy::DefaultFilter
                   : moving ? btBroadphaseProxy::KinematicFilter
                            : btBroadphaseProxy::StaticFilter,
                   btBroadphaseProxy::AllFilter);
    b.applySettings();
    b.dirty_ = false;
    // Marks the node's present state as known, so pullPoses() does not take it for a move by the
    // game.
    b.seenChange_ = bn.changeCount();
}

// ---------------------------------------------------------------- the step

void PhysicsWorld::pullPoses() {
    btDiscreteDynamicsWorld& w = bt_->world;
    for (Rigidbody* b : bodies_) {
        if (!b->body_) continue;
        btRigidBody& body = *b->body_;
        const Node& n = b->node();
        // A dynamic body whose node was not touched keeps Bullet's own pose. A kinematic one is
        // read each step, because changeCount() covers the node alone and a moved parent would go
        // unnoticed.
        if (n.changeCount() != b->seenChange_ || b->kinematic_) {
            const Quat q = n.rotation();
            const btTransform pose = poseOf(n.position() + q * b->centerOfMass_, q);
            // Compared first so that a kinematic body at rest does not report a change each step.
            if (!sameBits(pose, body.getWorldTransform())) rays_->changed();
            body.setCenterOfMassTransform(pose);
            body.setInterpolationWorldTransform(pose);
            b->seenChange_ = n.changeCount();
            b->hasPoses_ = false; // moved by the game: no drawing between old and new
            if (b->isStatic()) {
                // The constructor turned off Bullet's update of resting bounds, so a moved static
                // body needs its own.
                w.updateSingleAabb(&body);
                rays_->moved(&body);
            }
        }
        // Taken before the simulation; contact events use it for the velocity just before the hit.
        b->stepStartVelocity_ = fromBt(body.getLinearVelocity());
        if (!b->triggers_.empty()) {
            // Triggers hang on the node's pose, not on Bullet's body pose, which is shifted by the
            // centre of mass.
            const btTransform frame = poseOf(n.position(), n.rotation());
            for (Collider* t : b->triggers_) {
                const btTransform pose = frame * poseOf(t->offsetPos_, t->offsetRot_);
                if (!sameBits(pose, t->object_->getWorldTransform())) rays_->changed();
                t->object_->setWorldTransform(pose);
                w.updateSingleAabb(t->object_.get());
            }
        }
    }
    for (Collider* c : colliders_.items()) {
        if (c->body_ || !c->object_) continue;
        // The stamp includes the parents, so moving a parent object moves its static colliders
        // too.
        const uint64_t stamp = poseStamp(c->node());
        if (stamp == c->poseStamp_) continue;
        // A changed scale needs a new shape, and attachStatic() also sets the new pose and stamp.
        // A plain move just updates the transform and the bounds.
        if (absScale(c->node()) != c->builtScale_) {
            attachStatic(*c);
            continue;
        }
        c->poseStamp_ = stamp;
        c->object_->setWorldTransform(
            poseOf(c->node().transformPoint(c->center()), c->node().rotation()));
        w.updateSingleAabb(c->object_.get());
        rays_->moved(c->object_.get());
    }
}

void PhysicsWorld::pushPoses() {
    for (Rigidbody* b : bodies_) {
        if (!b->body_ || b->isStatic() || b->kinematic_) continue;
        btRigidBody& body = *b->body_;
        const btVector3 w = body.getAngularVelocity();
        const float maxW = b->maxAngularVelocity_;
        // Limits the spin and keeps its axis: a speed of 14 with a limit of 7 is halved. Comparing
        // squares avoids a root for bodies under the limit.
        if (w.length2() > maxW * maxW) body.setAngularVelocity(w * (maxW / w.length()));
        const btTransform& t = body.getCenterOfMassTransform();
        const Quat q = glm::normalize(fromBt(t.getRotation()));
        Node& n = b->node();
        // Reverses the offset added in pullPoses(), from the centre of mass back to the node's
        // origin.
        n.setPositionAndRotation(fromBt(t.getOrigin()) - q * b->centerOfMass_, q);
        // Writing the node raised its count. Recording it keeps the next pullPoses() from reading
        // this as a move by the game.
        b->seenChange_ = n.changeCount();
        // Without an earlier pose both ends of the blend are the present one, so nothing is drawn
        // gliding in from a stale place.
        b->prevPos_ = b->hasPoses_ ? b->lastPos_ : n.position();
        b->prevRot_ = b->hasPoses_ ? b->lastRot_ : q;
        b->lastPos_ = n.position();
        b->lastRot_ = q;
        b->hasPoses_ = true;
    }
}

// The nearest body of this world above the wheel. The search looks at every component on the
// way up, so its answer is kept while no body came or went, the body is not being destroyed
// and the objects on the way are still the same.
Rigidbody* PhysicsWorld::wheelBody(WheelContact& w) const {
    if (w.body_ && w.bodyEpoch_ == bodiesEpoch_ && !w.body_->destroyRequested()) {
        const SceneObject* o = w.object();
        // Walks up the parents alongside the stored path. A full match means that no object
        // between the wheel and the body has changed its parent.
        size_t i = 0;
        for (; i < w.bodyPath_.size() && o == w.bodyPath_[i]; ++i)
            o = o->parent();
        if (i == w.bodyPath_.size()) return w.body_;
    }
    // The path runs from the wheel's object to the body's object, both included. stepWheels()
    // stores the result in body_, so after a failed search the next step searches again.
    w.bodyPath_.clear();
    w.bodyEpoch_ = bodiesEpoch_;
    for (SceneObject* o = w.object(); o; o = o->parent()) {
        w.bodyPath_.push_back(o);
        if (auto* b = o->getComponent<Rigidbody>(); b && b->world_ == this) return b;
    }
    return nullptr;
}

void PhysicsWorld::stepWheels(float dt) {
    for (WheelContact* w : wheels_) {
        w->body_ = wheelBody(*w);
        if (!w->body_) {
            w->grounded_ = false;
            // Logged once for each wheel, not on each step.
            if (!w->bodyMissingLogged_)
                Log::error(w->object()->path() + ": WheelContact has no Rigidbody above it");
            w->bodyMissingLogged_ = true;
        }
    }
    // Wheels are grouped by body, so the solver gets the wheels of one body in a single call. A
    // body without wheels is skipped.
    for (Rigidbody* b : bodies_) {
        scratch_.clear();
        for (WheelContact* w : wheels_)
            if (w->body_ == b) scratch_.push_back(w);
        if (!scratch_.empty()) WheelSolver::step(*this, *b, scratch_, dt);
    }
}

void PhysicsWorld::animate(Engine& engine, float) {
    if (engine.nothingDrawn()) return; // the corrections are for drawing alone
    const float alpha = engine.fixedStepAlpha();
    for (Rigidbody* b : bodies_) {
        Node& n = b->node();
        // Only while the node still stands where the last step put it.
        const bool fresh = b->hasPoses_ && n.changeCount() == b->seenChange_ && b->body_ &&
                           !b->isStatic() && !b->kinematic_;
        if (!fresh) {
            n.setDrawCorrection(nullptr);
            continue;
        }
        const Vec3 p = glm::mix(b->prevPos_, b->lastPos_, alpha);
        const Quat q = glm::slerp(b->prevRot_, b->lastRot_, alpha);
        const Mat4 drawn = glm::translate(Mat4(1), p) * glm::mat4_cast(q);
        const Mat4 now = glm::translate(Mat4(1), b->lastPos_) * glm::mat4_cast(b->lastRot_);
        // Applied on top of the node's present matrix, this gives the drawn one. With x going from
        // 0 to 1 and alpha = 0.25, the body is drawn at 0.25, a correction of -0.75.
        const Mat4 correction = drawn * glm::inverse(now);
        n.setDrawCorrection(&correction);
    }
}

// The order matters. Wheels need the poses just pulled, and their effect must be in place before
// the simulation. Contacts are delivered after pushPoses(), so callbacks see nodes where this step
// left them, and after the simulation, so they may change the world's membership.
void PhysicsWorld::fixedStep(Engine&, float dt) {
    sync();
    pullPoses();
    stepWheels(dt);
    // With zero substeps Bullet advances once by exactly dt and keeps no time of its own.
    bt_->world.stepSimulation(dt, 0, dt);
    rays_->changed();
    ++steps_;
    pushPoses();
    contacts_->collect(bt_->dispatcher);
    contacts_->deliver();
    // steps_ was already raised, so this prints on steps 1, 51, 101 and so on.
    if (debugPrint_ && steps_ % 50 == 1) printWheels();
}

// ---------------------------------------------------------------- queries

uint32_t PhysicsWorld::collisionMask(int layer) const {
    return engine_->layers().collisionMask(layer);
}

bool PhysicsWorld::raycast(Vec3 origin, Vec3 direction, float maxDistance, RaycastHit& hit,
                           uint32_t mask, bool hitTriggers) {
    // kDefaultMask stands for the layers' own default, so it cannot be passed as a literal mask.
    if (mask == kDefaultMask) mask = engine_->layers().defaultRaycastMask();
    return castRay(origin, direction, maxDistance, hit, mask, hitTriggers, nullptr);
}

bool PhysicsWorld::castRay(Vec3 origin, Vec3 direction, float maxDistance, RaycastHit& hit,
                           uint32_t mask, bool hitTriggers, const Rigidbody* ignore) {
    // Only NaN is refused for the length; an infinite one is allowed and cut to the limit below.
    if (!isFinite(origin) || !isFinite(direction) || std::isnan(maxDistance)) {
        Log::error("physics: ray cast with a non-finite origin, direction or length refused");
        return false;
    }
    const float len = glm::length(direction);
    // A direction this short cannot be normalised. Longer ones need not be unit length: (0, -2, 0)
    // with maxDistance 10 still reaches 10 units, not 20.
    if (len < 1e-12f || maxDistance <= 0) return false;
    maxDistance = std::min(maxDistance, 1.0e5f); // "infinite" rays stay within the world
    // Builds pending changes first, so a collider added just before the cast can be hit.
    sync();
    const Vec3 dir = direction / len;
    const btVector3 from = toBt(origin), to = toBt(origin + dir * maxDistance);
    RayCallback cb;
    // The plain convex cast is noisy by millimetres, which a stiff spring turns into jitter.
    cb.m_flags = btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
    cb.mask = mask;
    cb.hitTriggers = hitTriggers;
    cb.ignore = ignore;
    rays_->cast(from, to, cb);
    // On a miss, hit keeps whatever the caller had in it.
    if (!cb.collider) return false;
    // The fraction runs from 0 to 1 along the ray: 0.25 of a 20 unit ray is a distance of 5.
    hit.distance = cb.m_closestHitFraction * maxDistance;
    hit.point = origin + dir * hit.distance;
    hit.normal = glm::normalize(fromBt(cb.normal));
    hit.collider = cb.collider;
    return true;
}

// ---------------------------------------------------------------- debugging aid

void PhysicsWorld::sceneLoaded(Engine&) {
    if (debugPrint_) printDebug();
}

// The owner comes from body_, which sync() fills, so a collider added since the last sync() prints
// as static even under a body.
void PhysicsWorld::printDebug() const {
    for (Collider* c : colliders_.items()) {
        const Vec3 p = c->node().transformPoint(c->center());
        Log::info("physics: " + std::string(c->trigger_ ? "trigger " : "collider ") +
                  c->kindName() + " " + c->object()->path() + " at " + std::to_string(p.x) + " " +
                  std::to_string(p.y) + " " + std::to_string(p.z) +
                  (c->body_ ? " on body " + c->body_->object()->path() : " static"));
    }
}

// The origin is worked out from the node as it stands now, while the hit and its distance are
// stored values.
void PhysicsWorld::printWheels() const {
    for (WheelContact* w : wheels_) {
        const Vec3 o = w->node().transformPoint(w->center_);
        Log::info("physics: wheel ray " + w->object()->path() + " from " + std::to_string(o.x) +
                  " " + std::to_string(o.y) + " " + std::to_string(o.z) +
                  (w->grounded_ ? " hits at " + std::to_string(w->hitDistance_) : " no hit") +
                  " rpm " + std::to_string(w->rpm()));
    }
}

} // namespace platform
