/*
 * Gives components access to their owner's services, reports enable changes to the engine and
 * numbers component classes.
 */
#include "platform/core/Component.h"

#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"

#include <mutex>
#include <typeindex>
#include <unordered_map>

namespace platform {

Node& Component::node() const {
    return object_->node();
}
Engine& Component::engine() const {
    return object_->engine();
}
const std::string& Component::name() const {
    return object_->name();
}

bool Component::isActiveAndEnabled() const {
    return object_ && !destroyRequested() && enabled_ && object_->activeInHierarchy();
}

void Behaviour::setEnabled(bool on) {
    if (enabled_ == on) return;
    enabled_ = on;
    // On an object not yet live only the flag changes; the engine reads it when the object is
    // activated.
    if (object() && object()->live_) engine().behaviourEnabledChanged(*this);
}

uint32_t componentClassSlot(const std::type_info& cls) {
    // Scenes may be built on more than one thread (tests); joining is not a per-frame cost.
    static std::mutex mutex;
    static std::unordered_map<std::type_index, uint32_t> slots;
    std::lock_guard lock(mutex);
    // The size is taken before insertion, so classes get 0, 1, 2 and so on; a known class keeps
    // its number.
    return slots.emplace(cls, static_cast<uint32_t>(slots.size())).first->second;
}

} // namespace platform
