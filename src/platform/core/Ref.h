#pragma once

#include "platform/core/Object.h"

#include <cstddef>

namespace platform {

// How a Ref<T> reaches its target through the object table. Components and scene objects are
// Objects themselves; Node specialises this (a node is reached through its scene object).
template <class T> struct RefAccess {
    static T* fromObject(Object* o) { return static_cast<T*>(o); }
    static Object* toObject(T* p) { return p; }
};

// A reference from one object to another. Once the target is destroyed it reads as none.
template <class T> class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) : id_(target ? RefAccess<T>::toObject(target)->id() : ObjectId{}) {}

    T* get() const {
        Object* o = Object::lookup(id_);
        return o ? RefAccess<T>::fromObject(o) : nullptr;
    }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const Ref& other) const { return get() == other.get(); }
    bool operator==(const T* p) const { return get() == p; }
    void reset() { id_ = {}; }
    ObjectId id() const { return id_; }

private:
    ObjectId id_;
};

} // namespace platform
