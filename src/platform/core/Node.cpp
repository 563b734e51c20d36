/*
 * Keeps the tree of scene poses and converts points, vectors and rotations between a node's frame
 * and the world. setParent and detach keep parent_ and the parent's child list in step. Pose
 * setters change local values and mark the subtree stale; localToWorld and rotation then refill
 * their caches on demand, parents first. Positions and scales are worked out up the parent chain
 * on each call instead.
 */
#include "platform/core/Node.h"

#include "platform/core/SceneObject.h"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>

namespace platform {

// The cast is unchecked: o must be a SceneObject. A Node is not an Object itself, so its owner
// stands for it.
Node* RefAccess<Node>::fromObject(Object* o) {
    return &static_cast<SceneObject*>(o)->node();
}
Object* RefAccess<Node>::toObject(Node* n) {
    return n->object();
}

Node* Node::child(int i) const {
    return i >= 0 && i < childCount() ? children_[static_cast<size_t>(i)] : nullptr;
}

Node* Node::root() {
    Node* n = this;
    while (n->parent_)
        n = n->parent_;
    return n;
}

int Node::siblingIndex() const {
    if (!parent_) return 0;
    auto it = std::find(parent_->children_.begin(), parent_->children_.end(), this);
    return static_cast<int>(it - parent_->children_.begin());
}

bool Node::isChildOf(const Node* ancestor) const {
    for (const Node* n = this; n; n = n->parent_)
        if (n == ancestor) return true;
    return false;
}

void Node::detach() {
    if (!parent_) return;
    auto& siblings = parent_->children_;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    parent_ = nullptr;
    invalidateWorld();
    if (owner_) owner_->updateActiveInHierarchy();
}

void Node::invalidateWorld() {
    // Both flags must be set to stop here: a node whose matrix is stale may still have a fresh
    // rotation, and so may its children.
    if (worldStale_ && rotationStale_) return;
    worldStale_ = rotationStale_ = true;
    for (Node* c : children_)
        c->invalidateWorld();
}

void Node::setParent(Node* parent, bool keepWorld) {
    if (parent == parent_) return;
    // isChildOf counts the node itself, so this also refuses making a node its own parent.
    if (parent && parent->isChildOf(this)) return; // would make a cycle
    // Read before detach, while the old parent still contributes to the world pose.
    const Vec3 wp = position();
    const Quat wr = rotation();
    const Vec3 ws = lossyScale();
    detach();
    parent_ = parent;
    if (parent_) parent_->children_.push_back(this);
    invalidateWorld();
    if (keepWorld) {
        setPositionAndRotation(wp, wr);
        const Vec3 ps = parent_ ? parent_->lossyScale() : Vec3(1);
        // A world scale of 2 under a parent scale of 4 gives 0.5. Where the parent's scale is 0 no
        // quotient exists, and the world scale is stored as it is.
        scale_ = Vec3(ps.x != 0 ? ws.x / ps.x : ws.x, ps.y != 0 ? ws.y / ps.y : ws.y,
                      ps.z != 0 ? ws.z / ps.z : ws.z);
        invalidateWorld();
    }
    ++changes_;
    if (owner_) owner_->onParentChanged();
}

// An empty path gives this node, and empty or "." parts are skipped. The first child with a
// matching name is taken without going back: if it lacks the next part, the result is null even
// when a later namesake has it.
Node* Node::find(std::string_view path) const {
    const Node* n = this;
    while (!path.empty() && n) {
        const size_t slash = path.find('/');
        const std::string_view part = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        if (part.empty() || part == ".") continue;
        const Node* next = nullptr;
        for (const Node* c : n->children_)
            if (c->owner_ && c->owner_->name() == part) {
                next = c;
                break;
            }
        n = next;
    }
    return const_cast<Node*>(n);
}

void Node::setLocalPosition(Vec3 p) {
    position_ = p;
    ++changes_;
    invalidateWorld();
}
void Node::setLocalRotation(Quat q) {
    // Keeps rounding in repeated products, as in rotateLocal, from drifting the length away from
    // 1.
    rotation_ = glm::normalize(q);
    ++changes_;
    invalidateWorld();
}
void Node::setLocalScale(Vec3 s) {
    scale_ = s;
    ++changes_;
    invalidateWorld();
}

Mat4 Node::localMatrix() const {
    return glm::translate(Mat4(1), position_) * glm::mat4_cast(rotation_) *
           glm::scale(Mat4(1), scale_);
}

Mat4 Node::localToWorld() const {
    if (worldStale_) {
        const Mat4 m = localMatrix();
        world_ = parent_ ? parent_->localToWorld() * m : m;
        worldStale_ = false;
    }
    return world_;
}

Mat4 Node::worldToLocal() const {
    return glm::inverse(localToWorld());
}

Vec3 Node::position() const {
    return parent_ ? parent_->transformPoint(position_) : position_;
}

Quat Node::rotation() const {
    if (rotationStale_) {
        worldRotation_ = parent_ ? parent_->rotation() * rotation_ : rotation_;
        rotationStale_ = false;
    }
    return worldRotation_;
}

// Multiplies scales axis by axis and ignores rotations, so it is only approximate under a rotated,
// unevenly scaled parent.
Vec3 Node::lossyScale() const {
    return parent_ ? parent_->lossyScale() * scale_ : scale_;
}

void Node::setPosition(Vec3 p) {
    setLocalPosition(parent_ ? parent_->inverseTransformPoint(p) : p);
}

void Node::setRotation(Quat q) {
    setLocalRotation(parent_ ? glm::inverse(parent_->rotation()) * q : q);
}

void Node::setPositionAndRotation(Vec3 p, Quat q) {
    setPosition(p);
    setRotation(q);
}

Vec3 Node::transformPoint(Vec3 p) const {
    // Scale, then rotation, then position: with scale 2 and position (5, 0, 0), point (1, 0, 0)
    // becomes (7, 0, 0).
    const Vec3 local = position_ + rotation_ * (scale_ * p);
    return parent_ ? parent_->transformPoint(local) : local;
}

// Undoes transformPoint from the outermost parent inward. An axis scaled by 0 cannot be undone and
// gives 0, avoiding a division by zero.
Vec3 Node::inverseTransformPoint(Vec3 p) const {
    const Vec3 inParent = parent_ ? parent_->inverseTransformPoint(p) : p;
    const Vec3 unrotated = glm::inverse(rotation_) * (inParent - position_);
    return {scale_.x != 0 ? unrotated.x / scale_.x : 0, scale_.y != 0 ? unrotated.y / scale_.y : 0,
            scale_.z != 0 ? unrotated.z / scale_.z : 0};
}

Vec3 Node::transformVector(Vec3 v) const {
    const Vec3 local = rotation_ * (scale_ * v);
    return parent_ ? parent_->transformVector(local) : local;
}

Vec3 Node::inverseTransformVector(Vec3 v) const {
    const Vec3 inParent = parent_ ? parent_->inverseTransformVector(v) : v;
    const Vec3 u = glm::inverse(rotation_) * inParent;
    return {scale_.x != 0 ? u.x / scale_.x : 0, scale_.y != 0 ? u.y / scale_.y : 0,
            scale_.z != 0 ? u.z / scale_.z : 0};
}

void Node::setDrawCorrection(const Mat4* correction) {
    hasDrawCorrection_ = correction != nullptr;
    if (correction) drawCorrection_ = *correction;
}

Mat4 Node::drawMatrix() const {
    const Mat4 m = localToWorld();
    // The search starts at this node and the nearest correction wins; corrections do not add up.
    // Multiplying on the left applies it in world space.
    for (const Node* n = this; n; n = n->parent_)
        if (n->hasDrawCorrection_) return n->drawCorrection_ * m;
    return m;
}

void Node::rotateLocal(Vec3 axis, float degrees) {
    // Multiplying on the right makes the axis one of the node's own frame.
    setLocalRotation(rotation_ * angleAxis(degrees, axis));
}

} // namespace platform
