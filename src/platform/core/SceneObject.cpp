/*
 * Ties an object's components, node and active flags together. A change of the active flag or the
 * parent first recomputes the cached hierarchy state downwards; then, for an object in the running
 * world, the engine is told. Components follow the same pattern: each is filled in and stored
 * before the engine hears of it.
 */
#include "platform/core/SceneObject.h"

#include "platform/core/Engine.h"
#include "platform/core/TypeInfo.h"

#include <atomic>

namespace platform {

namespace {
std::atomic<uint64_t> g_serial{0};
}

SceneObject::SceneObject(Engine& engine, std::string name)
    : engine_(&engine), serial_(++g_serial), name_(std::move(name)), node_(this) {}

SceneObject::~SceneObject() {
    node_.detach();
    // Children are not destroyed here: they become roots, and one that was inactive only through
    // this parent has its flag turned on again.
    for (Node* c : node_.children()) {
        c->parent_ = nullptr;
        c->invalidateWorld();
        if (c->object()) c->object()->updateActiveInHierarchy();
    }
    components_.clear();
}

void SceneObject::setLayer(int layer) {
    // A layer out of range leaves the old one in place.
    if (layer >= 0 && layer < Layers::kCount) layer_ = layer;
}

std::string SceneObject::path() const {
    std::string p = name_;
    // Prepends each ancestor in turn: CoolBar, then inGame/CoolBar, then HUD/inGame/CoolBar.
    for (const Node* n = node_.parent(); n; n = n->parent())
        p = n->object()->name() + "/" + p;
    return p;
}

SceneObject* SceneObject::parent() const {
    return node_.parent() ? node_.parent()->object() : nullptr;
}

void SceneObject::updateActiveInHierarchy() {
    const SceneObject* p = parent();
    const bool on = active_ && (!p || p->activeInHierarchy_);
    if (on == activeInHierarchy_) return; // then every descendant is already right too
    // Set before the loop, because each child reads its parent's flag.
    activeInHierarchy_ = on;
    for (Node* c : node_.children())
        if (c->object()) c->object()->updateActiveInHierarchy();
}

void SceneObject::setActive(bool active) {
    if (active_ == active) return;
    active_ = active;
    updateActiveInHierarchy();
    if (live_) engine_->refreshActivation(*this);
}

Component* SceneObject::addComponent(const TypeInfoBase& type) {
    auto c = type.create();
    Component* raw = c.get();
    attach(std::move(c), type.cppType(), type.callbacks());
    return raw;
}

void SceneObject::attach(std::unique_ptr<Component> c, std::type_index type, uint32_t callbacks) {
    c->object_ = this;
    c->classSlot_ = componentClassSlot(typeid(*c));
    c->type_ = engine_->types().find(type);
    c->callbacks_ = callbacks;
    // Taken before the move, which leaves c null.
    Component& ref = *c;
    components_.push_back(std::move(c));
    if (live_) engine_->componentAdded(ref);
}

Component* SceneObject::getComponentByTypeName(const std::string& typeName) const {
    for (auto& c : components_)
        if (!c->destroyRequested() && c->type() && c->type()->name() == typeName) return c.get();
    return nullptr;
}

void SceneObject::onParentChanged() {
    updateActiveInHierarchy();
    if (live_) engine_->refreshActivation(*this);
}

} // namespace platform
