#include "platform/core/Object.h"

#include <vector>

namespace platform {
namespace {

struct Slot {
    uint32_t generation = 1;
    Object* object = nullptr;
};

// Main-thread only, like every engine object.
struct ObjectTable {
    std::vector<Slot> slots{Slot{}}; // index 0 is never used
    std::vector<uint32_t> freeList;
    size_t live = 0;
};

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
    }
    t.slots[index].object = this;
    id_ = {index, t.slots[index].generation};
    ++t.live;
}

Object::~Object() {
    ObjectTable& t = table();
    Slot& slot = t.slots[id_.index];
    slot.object = nullptr;
    if (++slot.generation == 0) slot.generation = 1;
    t.freeList.push_back(id_.index);
    --t.live;
}

Object* Object::lookup(ObjectId id) {
    if (!id.valid()) return nullptr;
    ObjectTable& t = table();
    if (id.index >= t.slots.size()) return nullptr;
    const Slot& slot = t.slots[id.index];
    return slot.generation == id.generation ? slot.object : nullptr;
}

size_t Object::liveCount() {
    return table().live;
}

} // namespace platform
