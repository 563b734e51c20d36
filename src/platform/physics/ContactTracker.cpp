/*
 * Compares the collider pairs touching after a step with those of the step before and turns the
 * difference into callbacks. collect() reads Bullet's contact points into a new pair map, queues
 * events against the old map, then swaps the maps; deliver() must follow to send and empty the
 * queue. Callbacks can destroy or disable colliders, so events hold Refs that are read again
 * before use. colliderGone() ends the pairs of a leaving collider at once, outside this cycle.
 */
#include "platform/physics/ContactTracker.h"

#include "platform/core/SceneObject.h"
#include "platform/physics/BulletParts.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"

#include <algorithm>

namespace platform {

namespace {

// Solid contacts count while Bullet keeps them within this gap; triggers need an overlap.
constexpr float kContactGap = 0.01f;

// A strict order on ids that does not depend on addresses. The generation decides between ids that
// share an index.
bool precedes(ObjectId a, ObjectId b) {
    return a.index != b.index ? a.index < b.index : a.generation < b.generation;
}

// The order events are delivered in, the same run after run: by kind, then by the pair's
// collider ids (never by hash-map order or by address).
template <class E> bool deliveredBefore(const E& x, const E& y) {
    if (x.kind != y.kind) return x.kind < y.kind;
    if (x.key.a != y.key.a) return precedes(x.key.a, y.key.a);
    return precedes(x.key.b, y.key.b);
}

} // namespace

// Uses the velocity that pullPoses() saved before the simulation, since Bullet has already changed
// the current one in resolving the contact. Static and kinematic bodies count as standing still.
Vec3 ContactTracker::stepVelocity(const Collider& c) {
    const Rigidbody* b = c.attachedRigidbody();
    return b && !b->isStatic() && !b->isKinematic() ? b->stepStartVelocity_ : Vec3(0);
}

// Sorts the two ids so that (a, b) and (b, a) give the same key.
ContactTracker::Key ContactTracker::keyOf(Collider* a, Collider* b) {
    return precedes(a->id(), b->id()) ? Key{a->id(), b->id()} : Key{b->id(), a->id()};
}

void ContactTracker::collect(btDispatcher& dispatcher) {
    auto& now = next_;
    auto& contactEvent = newContacts_;
    now.clear();
    contactEvent.clear();
    const int n = dispatcher.getNumManifolds();
    for (int m = 0; m < n; ++m) {
        btPersistentManifold* man = dispatcher.getManifoldByIndexInternal(m);
        const btCollisionObject* oa = man->getBody0();
        const btCollisionObject* ob = man->getBody1();
        for (int i = 0; i < man->getNumContacts(); ++i) {
            const btManifoldPoint& pt = man->getContactPoint(i);
            // Looked up per point, not per manifold: a body's compound shape can touch with
            // several child colliders in one manifold.
            Collider* ca = colliderOf(oa, pt.m_index0);
            Collider* cb = colliderOf(ob, pt.m_index1);
            if (!ca || !cb || ca == cb) continue;
            const bool trigger = ca->isTrigger() || cb->isTrigger();
            // At a gap of 0.005 a solid pair still counts as touching, while a trigger pair does
            // not.
            if (pt.getDistance() > (trigger ? 0.0f : kContactGap)) continue;
            if (!precedes(ca->id(), cb->id())) std::swap(ca, cb);
            const Key key{ca->id(), cb->id()};
            // Only the first point of a pair adds an entry; later points find it there.
            now.try_emplace(key, Pair{ca, cb, trigger});
            if (trigger || pairs_.count(key)) continue;
            // A new solid contact: keep its points as side a sees them.
            auto [ev, fresh] = contactEvent.try_emplace(key, events_.size());
            // The map holds an index into events_, not a pointer, because push_back may move the
            // events. The indices hold until the sort at the end.
            if (fresh)
                events_.push_back(
                    {Kind::Contact, key, ca, cb, {}, stepVelocity(*ca), stepVelocity(*cb)});
            // ca and cb may have been swapped above, so this finds out whether side a is Bullet's
            // first object. Bullet's normal points from its second object to its first and is
            // flipped when side a is the second.
            const bool aFirst = colliderOf(oa, pt.m_index0) == ca;
            const btVector3 normal = aFirst ? pt.m_normalWorldOnB : -pt.m_normalWorldOnB;
            const btVector3 point = (pt.getPositionWorldOnA() + pt.getPositionWorldOnB()) * 0.5f;
            events_[ev->second].points.push_back(
                {fromBt(point), fromBt(normal), ca, cb, pt.getDistance()});
        }
    }
    // A trigger pair of the last step that is missing now has ended. Solid pairs end without an
    // event.
    for (auto& [key, pair] : pairs_)
        if (pair.trigger && !now.count(key)) events_.push_back({Kind::Exit, key, pair.a, pair.b});
    for (auto& [key, pair] : now)
        if (pair.trigger)
            events_.push_back({pairs_.count(key) ? Kind::Stay : Kind::Enter, key, pair.a, pair.b});
    // Must come after the comparisons above, which need the old pairs. The old map becomes next_
    // and is cleared by the next collect().
    pairs_.swap(now);
    std::stable_sort(events_.begin(), events_.end(), deliveredBefore<Event>);
}

void ContactTracker::deliver() {
    std::vector<Event> events;
    // Takes the queue out before any callback runs and leaves events_ empty, as collect() appends
    // to it without clearing.
    events.swap(events_);
    for (const Event& e : events) {
        Collider* a = e.a.get();
        Collider* b = e.b.get();
        if (!a || !b) continue;
        // An earlier event may have ended this pair (a side switched off or removed).
        if (e.kind != Kind::Exit && !pairs_.count(e.key)) continue;
        if (e.kind == Kind::Contact) {
            sendContact(e, true);
            sendContact(e, false);
        } else {
            sendTrigger(e.kind, *a, *b);
            // The first side's callbacks may have destroyed either collider, so both Refs are read
            // again.
            if ((a = e.a.get()) && (b = e.b.get())) sendTrigger(e.kind, *b, *a);
        }
    }
}

void ContactTracker::colliderGone(Collider& c) {
    struct Ended {
        Kind kind;
        Key key;
        Pair pair;
    };
    // Pairs are erased first and callbacks sent afterwards, since a callback may remove another
    // collider and change pairs_ during the walk.
    std::vector<Ended> ended;
    for (auto it = pairs_.begin(); it != pairs_.end();) {
        if (it->second.a == &c || it->second.b == &c) {
            if (it->second.trigger) ended.push_back({Kind::Exit, it->first, it->second});
            it = pairs_.erase(it);
        } else {
            ++it;
        }
    }
    std::sort(ended.begin(), ended.end(), deliveredBefore<Ended>);
    for (const auto& [kind, key, p] : ended) {
        if (Collider* a = p.a.get())
            if (Collider* b = p.b.get()) {
                sendTrigger(Kind::Exit, *a, *b);
                if ((a = p.a.get()) && (b = p.b.get())) sendTrigger(Kind::Exit, *b, *a);
            }
    }
}

// The collider's own object comes first, then its body's object if that is a different one, so a
// collider placed on the body object is not told twice.
std::vector<SceneObject*> ContactTracker::receivers(Collider& c) {
    std::vector<SceneObject*> out{c.object()};
    if (Rigidbody* b = c.attachedRigidbody())
        if (b->object() != c.object()) out.push_back(b->object());
    return out;
}

namespace {

// Calls `fn` on every live, active and enabled component of `o` that overrides `bit`; each is
// checked again right before its call, since an earlier call may have switched it off.
template <class Fn> void forReceivers(SceneObject& o, uint32_t bit, Fn fn) {
    // Targets are gathered before the first call, so a callback that adds or removes components
    // cannot upset the loop over components().
    std::vector<Ref<Component>> targets;
    for (auto& c : o.components())
        if (c->callbacks() & bit) targets.emplace_back(c.get());
    for (auto& r : targets) {
        Component* c = r.get();
        if (c && !c->destroyRequested() && c->isActiveAndEnabled()) fn(*c);
    }
}

} // namespace

void ContactTracker::sendTrigger(Kind kind, Collider& to, Collider& other) {
    const Ref<Collider> otherRef(&other);
    for (SceneObject* o : receivers(to)) {
        const uint32_t bit = kind == Kind::Enter  ? kCbTriggerEnter
                             : kind == Kind::Stay ? kCbTriggerStay
                                                  : kCbTriggerExit;
        forReceivers(*o, bit, [&](Component& c) {
            // An earlier receiver may have destroyed the other collider, so it is checked before
            // each call.
            Collider* oc = otherRef.get();
            if (!oc) return;
            if (kind == Kind::Enter)
                c.onTriggerEnter(*oc);
            else if (kind == Kind::Stay)
                c.onTriggerStay(*oc);
            else
                c.onTriggerExit(*oc);
        });
    }
}

// The points are stored as side a sees them, so side b gets its normals negated and its colliders
// exchanged. The velocity flips too: if a moves at (3, 0, 0) and b rests, a is told (3, 0, 0) and
// b (-3, 0, 0).
void ContactTracker::sendContact(const Event& e, bool sideA) {
    Collider* self = (sideA ? e.a : e.b).get();
    Collider* other = (sideA ? e.b : e.a).get();
    if (!self || !other) return;
    Collision col;
    col.collider = other;
    col.rigidbody = other->attachedRigidbody();
    col.other = Ref<SceneObject>(other->object());
    col.relativeVelocity = sideA ? e.velocityA - e.velocityB : e.velocityB - e.velocityA;
    for (const ContactPoint& p : e.points)
        col.contacts.push_back(sideA ? p
                                     : ContactPoint{p.point, -p.normal, p.otherCollider,
                                                    p.thisCollider, p.separation});
    const Ref<Collider> selfRef(self), otherRef(other);
    for (SceneObject* o : receivers(*self))
        forReceivers(*o, kCbCollisionEnter, [&](Component& c) {
            if (selfRef && otherRef) c.onCollisionEnter(col);
        });
}

} // namespace platform
