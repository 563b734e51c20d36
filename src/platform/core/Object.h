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

    static Object* lookup(ObjectId id);
    static size_t liveCount();

private:
    friend class Engine;
    ObjectId id_;
    bool destroyRequested_ = false;
};

} // namespace platform
