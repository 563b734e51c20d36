/*
 * Gives each Object a slot and an id in one table. The constructor takes a freed slot or adds one;
 * the destructor empties it and raises its generation, so old ids fail in lookup.
 */
#include "platform/core/Object.h"

#include <vector>

namespace platform {

// Main-thread only, like every engine object.
struct ObjectTable {
    std::vector<Object::Slot> slots{Object::Slot{}}; // index 0 is never used
    std::vector<uint32_t> freeList;
    size_t live = 0;

    void publish() {
        Object::slots_ = slots.data();
        Object::slotCount_ = static_cast<uint32_t>(slots.size());
    }
};

namespace {

ObjectTable& table() {
    static ObjectTable t;
    return t;
}

} // namespace

Object::Object() {
    ObjectTable& t = table();
    uint32_t index;
    if (!t.freeList.empty()) {
        index = t.freeList.back();
        t.freeList.pop_back();
    } else {
        index = static_cast<uint32_t>(t.slots.size());
        t.slots.push_back({});
        // Growing the vector can move the slots, so the pointer lookup reads must be renewed.
        t.publish();
    }
    t.slots[index].object = this;
    id_ = {index, t.slots[index].generation};
    ++t.live;
}

Object::~Object() {
    ObjectTable& t = table();
    Slot& slot = t.slots[id_.index];
    slot.object = nullptr;
    // On wrapping round, 0 is skipped because it means no object.
    if (++slot.generation == 0) slot.generation = 1;
    t.freeList.push_back(id_.index);
    --t.live;
}

size_t Object::liveCount() {
    return table().live;
}

} // namespace platform
