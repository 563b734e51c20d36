#pragma once

#include "platform/core/Object.h"
#include "platform/core/Ref.h"

#include <atomic>
#include <cstdint>
#include <string>
#include <type_traits>
#include <typeinfo>

namespace platform {

class SceneObject;
class Node;
class Engine;
class TypeInfoBase;
class Collider;   // physics
struct Collision; // physics

// Which engine callbacks a component type overrides; the engine calls only those.
enum Callback : uint32_t {
    kCbAwake = 1u << 0,
    kCbOnEnable = 1u << 1,
    kCbStart = 1u << 2,
    kCbUpdate = 1u << 3,
    kCbFixedUpdate = 1u << 4,
    kCbLateUpdate = 1u << 5,
    kCbImmediateGui = 1u << 6,
    kCbTriggerEnter = 1u << 7,
    kCbTriggerStay = 1u << 8,
    kCbTriggerExit = 1u << 9,
    kCbCollisionEnter = 1u << 10,
    kCbAnimatorMove = 1u << 11,
    kCbOnDisable = 1u << 12,
    kCbOnDestroy = 1u << 13,
    kCbAppPause = 1u << 14,
    kCbSceneLoad = 1u << 15,
};

// A part of one scene object. Every callback is here so that engine-side components (bodies,
// renderers, sources) share one life cycle with game behaviours.
class Component : public Object {
public:
    ~Component() override = default;

    SceneObject* object() const { return object_; }
    Node& node() const;
    Engine& engine() const;
    const std::string& name() const;
    const TypeInfoBase* type() const { return type_; }
    uint32_t callbacks() const { return callbacks_; }

    // Components that are not behaviours are always enabled.
    bool enabled() const { return enabled_; }
    bool isActiveAndEnabled() const;
    bool started() const { return started_; }

    template <class T> T* getComponent() const;

    virtual void awake() {}
    virtual void onEnable() {}
    virtual void start() {}
    virtual void update() {}
    virtual void fixedUpdate() {}
    virtual void lateUpdate() {}
    virtual void onImmediateGui() {}
    virtual void onTriggerEnter(Collider& other) {}
    virtual void onTriggerStay(Collider& other) {}
    virtual void onTriggerExit(Collider& other) {}
    virtual void onCollisionEnter(const Collision& collision) {}
    virtual void onAnimatorMove() {}
    virtual void onDisable() {}
    virtual void onDestroy() {}
    virtual void onApplicationPause(bool paused) {}
    // Once, on every component of a scene loaded from the scene list or JSON, active or not,
    // after the whole scene is built and its references resolved and before any component of
    // it wakes. Activation changed here decides what wakes.
    virtual void onSceneLoad() {}

private:
    friend class SceneObject;
    friend class Engine;
    friend class Behaviour;
    template <class T> friend T* componentCast(Component* c);
    SceneObject* object_ = nullptr;
    const TypeInfoBase* type_ = nullptr;
    uint32_t callbacks_ = 0;
    uint32_t classSlot_ = ~0u; // see componentClassSlot; given when it joins an object
    bool enabled_ = true;      // only a behaviour can be switched off
    bool awoken_ = false;
    bool started_ = false;
    bool enabledCalled_ = false; // onEnable delivered and onDisable not yet
};

// A component that can be switched on and off; off, it receives no frame callbacks.
class Behaviour : public Component {
public:
    void setEnabled(bool on);
};

// A small dense number for each component class, handed out the first time one of its
// instances joins an object; componentCast keeps its answers by it.
uint32_t componentClassSlot(const std::type_info& cls);
inline constexpr uint32_t kComponentClassSlots = 512;

// What dynamic_cast<T*> gives for a component. Which bases a class has never changes, so the
// answer (the offset of its T part, or none) is worked out once per class rather than walking
// the class tree and comparing type names on every look-up, many times a frame. Safe from any
// thread: a racing first look-up stores the same answer.
template <class T> T* componentCast(Component* c) {
    if constexpr (std::is_base_of_v<T, Component>) {
        return c;
    } else {
        // 0: not asked yet; 1: not a T; else the offset of the T part, shifted past these two.
        static std::atomic<int32_t> known[kComponentClassSlots];
        if (!c) return nullptr;
        const uint32_t slot = c->classSlot_;
        if (slot >= kComponentClassSlots) return dynamic_cast<T*>(c);
        int32_t k = known[slot].load(std::memory_order_relaxed);
        if (k == 0) {
            T* t = dynamic_cast<T*>(c);
            k = t ? static_cast<int32_t>((reinterpret_cast<char*>(t) - reinterpret_cast<char*>(c)) *
                                         4) |
                        2
                  : 1;
            known[slot].store(k, std::memory_order_relaxed);
            return t;
        }
        if (k == 1) return nullptr;
        return reinterpret_cast<T*>(reinterpret_cast<char*>(c) + (k >> 2));
    }
}

// Works out at compile time which callbacks T overrides: an inherited member's pointer type
// names the class that declared it.
template <class T> constexpr uint32_t callbackMask() {
    uint32_t m = 0;
#define CC_CB(fn, bit)                                                                             \
    if constexpr (!std::is_same_v<decltype(&T::fn), decltype(&Component::fn)>) m |= bit;
    CC_CB(awake, kCbAwake)
    CC_CB(onEnable, kCbOnEnable)
    CC_CB(start, kCbStart)
    CC_CB(update, kCbUpdate)
    CC_CB(fixedUpdate, kCbFixedUpdate)
    CC_CB(lateUpdate, kCbLateUpdate)
    CC_CB(onImmediateGui, kCbImmediateGui)
    CC_CB(onTriggerEnter, kCbTriggerEnter)
    CC_CB(onTriggerStay, kCbTriggerStay)
    CC_CB(onTriggerExit, kCbTriggerExit)
    CC_CB(onCollisionEnter, kCbCollisionEnter)
    CC_CB(onAnimatorMove, kCbAnimatorMove)
    CC_CB(onDisable, kCbOnDisable)
    CC_CB(onDestroy, kCbOnDestroy)
    CC_CB(onApplicationPause, kCbAppPause)
    CC_CB(onSceneLoad, kCbSceneLoad)
#undef CC_CB
    return m;
}

} // namespace platform
