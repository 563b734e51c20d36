#pragma once

#include "platform/core/Object.h"
#include "platform/core/Ref.h"
#include "platform/physics/Collision.h"

#include <cstdint>
#include <unordered_map>
#include <vector>

class btDispatcher;

namespace platform {

class Collider;
class SceneObject;

// Which collider pairs touch, step to step: enter, stay and leave for triggers, enter with its
// contact points for solid contacts. Events are gathered after the step and delivered in one
// pass to both sides (and to each side's body object).
class ContactTracker {
public:
    void collect(btDispatcher& dispatcher);
    void deliver();
    // A collider leaves the world: its trigger overlaps end now.
    void colliderGone(Collider& c);
    size_t pairCount() const { return pairs_.size(); }

private:
    struct Key {
        ObjectId a, b;
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        size_t operator()(const Key& k) const {
            return (uint64_t(k.a.index) * 0x9E3779B97F4A7C15ull) ^ (uint64_t(k.b.index) << 1) ^
                   k.a.generation ^ (uint64_t(k.b.generation) << 32);
        }
    };
    struct Pair {
        Ref<Collider> a, b;
        bool trigger = false;
    };
    // Also the order of delivery within a step (docs/frame-order.md).
    enum class Kind { Contact, Exit, Enter, Stay };
    struct Event {
        Kind kind;
        Key key;
        Ref<Collider> a, b;
        std::vector<ContactPoint> points; // contacts: as side a sees them
        Vec3 velocityA{0}, velocityB{0};
    };

    static Key keyOf(Collider* a, Collider* b);
    static Vec3 stepVelocity(const Collider& c);
    void sendTrigger(Kind kind, Collider& to, Collider& other);
    void sendContact(const Event& e, bool sideA);
    static std::vector<SceneObject*> receivers(Collider& c);

    std::unordered_map<Key, Pair, KeyHash> pairs_;
    std::unordered_map<Key, Pair, KeyHash> next_;          // reused step to step
    std::unordered_map<Key, size_t, KeyHash> newContacts_; // new solid pair -> its event
    std::vector<Event> events_;
};

} // namespace platform
