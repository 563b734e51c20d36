#pragma once

#include "platform/core/Component.h"
#include "platform/core/Node.h"

#include <memory>
#include <string>
#include <typeindex>
#include <vector>

namespace platform {

class TypeInfoBase;

// One object of a scene: name, tag, layer, active flag, a node, and its components.
class SceneObject : public Object {
public:
    SceneObject(Engine& engine, std::string name);
    ~SceneObject() override;

    Engine& engine() const { return *engine_; }
    const std::string& name() const { return name_; }
    void setName(std::string n) { name_ = std::move(n); }
    const std::string& tag() const { return tag_; }
    void setTag(std::string t) { tag_ = std::move(t); }
    bool compareTag(const std::string& t) const { return tag_ == t; }
    int layer() const { return layer_; }
    void setLayer(int layer);
    // Path from the scene root, "HUD/inGame/CoolBar".
    std::string path() const;
    // Grows with every object made: orders module registries as the engine's object list is.
    uint64_t creationSerial() const { return serial_; }

    Node& node() { return node_; }
    const Node& node() const { return node_; }
    SceneObject* parent() const;

    bool activeSelf() const { return active_; }
    // Kept up to date by every change of an active flag or a parent, so asking is free.
    bool activeInHierarchy() const { return activeInHierarchy_; }
    // Activation takes effect at once: awake/onEnable (or onDisable) run before this returns.
    void setActive(bool active);

    // Survives scene switches (with its children).
    bool survives() const { return survives_; }
    void setSurvives(bool on) { survives_ = on; }

    template <class T, class... Args> T* addComponent(Args&&... args) {
        auto c = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = c.get();
        attach(std::move(c), typeid(T), callbackMask<T>());
        return raw;
    }
    // Creates a component from its registered type (used by the scene loader).
    Component* addComponent(const TypeInfoBase& type);

    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    template <class T> T* getComponent() const {
        for (auto& c : components_)
            if (!c->destroyRequested())
                if (auto* t = componentCast<T>(c.get())) return t;
        return nullptr;
    }
    template <class T> std::vector<T*> getComponents() const {
        std::vector<T*> out;
        for (auto& c : components_)
            if (!c->destroyRequested())
                if (auto* t = componentCast<T>(c.get())) out.push_back(t);
        return out;
    }
    // Depth first, this object first; inactive children only when asked.
    template <class T> T* getComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy()) return nullptr;
        if (T* t = getComponent<T>()) return t;
        for (Node* c : node_.children())
            if (T* t = c->object()->getComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T> std::vector<T*> getComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        collectInChildren<T>(out, includeInactive);
        return out;
    }
    template <class T> T* getComponentInParent() const {
        for (const SceneObject* o = this; o; o = o->parent())
            if (T* t = o->getComponent<T>()) return t;
        return nullptr;
    }
    Component* getComponentByTypeName(const std::string& typeName) const;

private:
    friend class Engine;
    friend class Node;
    friend class SceneLoader;
    friend class Behaviour;
    void attach(std::unique_ptr<Component> c, std::type_index type, uint32_t callbacks);
    void onParentChanged();
    // Recomputes activeInHierarchy here and below after this object's flag or parent changed.
    void updateActiveInHierarchy();
    template <class T> void collectInChildren(std::vector<T*>& out, bool includeInactive) const {
        if (!includeInactive && !activeInHierarchy()) return;
        for (T* t : getComponents<T>())
            out.push_back(t);
        for (Node* c : node_.children())
            c->object()->collectInChildren<T>(out, includeInactive);
    }

    Engine* engine_;
    uint64_t serial_;
    std::string name_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool active_ = true;
    bool activeInHierarchy_ = true; // active_ and every ancestor's
    bool survives_ = false;
    bool live_ = false; // part of the running world (not still being built by a loader)
    Node node_;
    std::vector<std::unique_ptr<Component>> components_;
};

template <class T> T* Component::getComponent() const {
    return object_->getComponent<T>();
}

} // namespace platform
