#pragma once

#include <cstdint>
#include <string>

namespace platform {

// A handle that names one object for as long as it lives. The generation changes every time a
// slot is reused, so a stale id never finds a newer object.
struct ObjectId {
    uint32_t index = 0;
    uint32_t generation = 0; // 0: no object
    bool valid() const { return generation != 0; }
    bool operator==(const ObjectId&) const = default;
};

// Base of scene objects and components: every engine object has an id in one table.
class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    ObjectId id() const { return id_; }
    // Requested for destruction; still alive until the end of the frame.
    bool destroyRequested() const { return destroyRequested_; }

    // Every reference reads through here, many times a frame: inline, and a stale or empty id
    // fails on the generation (a slot's generation is never 0).
    static Object* lookup(ObjectId id) {
        if (id.index >= slotCount_) return nullptr;
        const Slot& slot = slots_[id.index];
        return slot.generation == id.generation ? slot.object : nullptr;
    }
    static size_t liveCount();

private:
    friend class Engine;
    friend struct ObjectTable;
    struct Slot {
        uint32_t generation = 1;
        Object* object = nullptr;
    };
    // The table's slots as they stand (Object.cpp owns them and keeps these current).
    static inline const Slot* slots_ = nullptr;
    static inline uint32_t slotCount_ = 0;
    ObjectId id_;
    bool destroyRequested_ = false;
};

} // namespace platform
