#pragma once

#include "platform/core/Math.h"
#include "platform/core/Ref.h"

#include <string_view>
#include <vector>

namespace platform {

class SceneObject;

// Position, rotation and scale of one scene object within its parent; the hierarchy itself.
class Node {
public:
    explicit Node(SceneObject* owner) : owner_(owner) {}
    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;

    SceneObject* object() const { return owner_; }
    Node* parent() const { return parent_; }
    const std::vector<Node*>& children() const { return children_; }
    int childCount() const { return static_cast<int>(children_.size()); }
    Node* child(int i) const;
    Node* root();
    int siblingIndex() const;
    bool isChildOf(const Node* ancestor) const;
    // Re-parents; keepWorld keeps the world pose, otherwise the local one. Null: to the root.
    void setParent(Node* parent, bool keepWorld = true);
    // Finds a descendant by a path of child names ("Body/Wheel"), names compared exactly.
    Node* find(std::string_view path) const;

    Vec3 localPosition() const { return position_; }
    Quat localRotation() const { return rotation_; }
    Vec3 localScale() const { return scale_; }
    Vec3 localEulerAngles() const { return quatToEuler(rotation_); }
    void setLocalPosition(Vec3 p);
    void setLocalRotation(Quat q);
    void setLocalEulerAngles(Vec3 degrees) { setLocalRotation(eulerToQuat(degrees)); }
    void setLocalScale(Vec3 s);

    Vec3 position() const;
    Quat rotation() const;
    Vec3 eulerAngles() const { return quatToEuler(rotation()); }
    Vec3 lossyScale() const;
    void setPosition(Vec3 p);
    void setRotation(Quat q);
    void setEulerAngles(Vec3 degrees) { setRotation(eulerToQuat(degrees)); }
    void setPositionAndRotation(Vec3 p, Quat q);

    Vec3 right() const { return rotation() * worldRight(); }
    Vec3 up() const { return rotation() * worldUp(); }
    Vec3 forward() const { return rotation() * worldForward(); }

    // This node's own position, rotation and scale as one matrix (to its parent's frame).
    Mat4 localMatrix() const;
    Mat4 localToWorld() const;
    Mat4 worldToLocal() const;
    Vec3 transformPoint(Vec3 p) const;
    Vec3 inverseTransformPoint(Vec3 p) const;
    Vec3 transformDirection(Vec3 d) const { return rotation() * d; }
    Vec3 inverseTransformDirection(Vec3 d) const { return glm::inverse(rotation()) * d; }
    Vec3 transformVector(Vec3 v) const;
    Vec3 inverseTransformVector(Vec3 v) const;

    void translate(Vec3 worldDelta) { setPosition(position() + worldDelta); }
    // Turns about a local axis (degrees).
    void rotateLocal(Vec3 axis, float degrees);

    // Drawing only: a rigid correction applied to the drawn pose of this subtree, so a body
    // that physics moves at 50 Hz is drawn between its last two steps. Null clears it.
    void setDrawCorrection(const Mat4* correction);
    // The world matrix to draw with: localToWorld with the nearest ancestor's correction.
    Mat4 drawMatrix() const;
    bool hasDrawCorrection() const { return hasDrawCorrection_; }

    // Grows on every change of this node's own pose (not its parents'); lets a physics body
    // notice that game code moved it.
    uint32_t changeCount() const { return changes_; }

private:
    friend class SceneObject;
    friend class Engine;
    void detach();
    // This node's pose or an ancestor's changed: the cached world values of this subtree are
    // stale. A stale node's descendants are all stale, so the walk stops at one.
    void invalidateWorld();

    SceneObject* owner_;
    Node* parent_ = nullptr;
    std::vector<Node*> children_;
    Vec3 position_{0, 0, 0};
    Quat rotation_{1, 0, 0, 0};
    Vec3 scale_{1, 1, 1};
    uint32_t changes_ = 0;
    // World matrix and rotation, worked out on demand and kept until a pose above changes.
    mutable Mat4 world_{1};
    mutable Quat worldRotation_{1, 0, 0, 0};
    mutable bool worldStale_ = true, rotationStale_ = true;
    bool hasDrawCorrection_ = false;
    Mat4 drawCorrection_{1};
};

template <> struct RefAccess<Node> {
    static Node* fromObject(Object* o);
    static Object* toObject(Node* n);
};

} // namespace platform
