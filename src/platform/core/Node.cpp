#include "platform/core/Node.h"

#include "platform/core/SceneObject.h"

#include <algorithm>
#include <cstring>
#include <glm/gtc/matrix_transform.hpp>

namespace platform {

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
    if (worldStale_ && rotationStale_ && positionStale_) return;
    worldStale_ = rotationStale_ = positionStale_ = true;
    for (Node* c : children_)
        c->invalidateWorld();
}

void Node::setParent(Node* parent, bool keepWorld) {
    if (parent == parent_) return;
    if (parent && parent->isChildOf(this)) return; // would make a cycle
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
        scale_ = Vec3(ps.x != 0 ? ws.x / ps.x : ws.x, ps.y != 0 ? ws.y / ps.y : ws.y,
                      ps.z != 0 ? ws.z / ps.z : ws.z);
        unitScale_ = scale_ == Vec3(1);
        invalidateWorld();
    }
    ++changes_;
    if (owner_) owner_->onParentChanged();
}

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
namespace {

uint32_t magnitudeBits(float f) {
    uint32_t b;
    std::memcpy(&b, &f, sizeof b);
    return b & 0x7fffffffu;
}

// x, y and z all zero (of either sign) and w = +-1.
bool turnsAboutNoAxis(const Quat& q) {
    return (magnitudeBits(q.x) | magnitudeBits(q.y) | magnitudeBits(q.z)) == 0 &&
           magnitudeBits(q.w) == 0x3f800000u;
}

// A turn about no axis moves a point whose coordinates are all finite and non-zero by exactly
// nothing: its cross products are signed zeros, and adding those leaves such a number as it is.
// A zero coordinate could change its sign, a non-finite one makes NaNs: those take the full way.
bool finiteNonZero(Vec3 v) {
    // Magnitude bits from 1 (the least denormal) to 0x7f7fffff (the greatest finite).
    auto ok = [](float f) { return magnitudeBits(f) - 1u < 0x7f7fffffu; };
    return ok(v.x) & ok(v.y) & ok(v.z);
}

} // namespace

void Node::setLocalRotation(Quat q) {
    // Already unit length (as most keyed and composed turns are), normalising multiplies by
    // exactly 1: skip the square root and the division.
    rotation_ = glm::dot(q, q) == 1.0f ? q : glm::normalize(q);
    inverseStale_ = true;
    noTurn_ = turnsAboutNoAxis(rotation_);
    ++changes_;
    invalidateWorld();
}
void Node::setLocalScale(Vec3 s) {
    scale_ = s;
    unitScale_ = scale_ == Vec3(1);
    ++changes_;
    invalidateWorld();
}

const Quat& Node::inverseLocalRotation() const {
    if (inverseStale_) {
        inverseRotation_ = glm::inverse(rotation_);
        inverseStale_ = false;
    }
    return inverseRotation_;
}

Mat4 Node::localToWorld() const {
    if (worldStale_) {
        const Mat4 m = glm::translate(Mat4(1), position_) * glm::mat4_cast(rotation_) *
                       glm::scale(Mat4(1), scale_);
        world_ = parent_ ? parent_->localToWorld() * m : m;
        worldStale_ = false;
    }
    return world_;
}

Mat4 Node::worldToLocal() const {
    return glm::inverse(localToWorld());
}

Vec3 Node::position() const {
    if (positionStale_) {
        if (parent_) {
            parent_->position(); // keeps "fresh here, fresh above", which invalidation relies on
            worldPosition_ = parent_->transformPoint(position_);
        } else {
            worldPosition_ = position_;
        }
        positionStale_ = false;
    }
    return worldPosition_;
}

Quat Node::rotation() const {
    if (rotationStale_) {
        worldRotation_ = parent_ ? parent_->rotation() * rotation_ : rotation_;
        rotationStale_ = false;
    }
    return worldRotation_;
}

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
    // Multiplying by a scale of exactly 1 and turning by no turn are skipped where exact.
    const Vec3 scaled = unitScale_ ? p : scale_ * p;
    const Vec3 local = position_ + (noTurn_ && finiteNonZero(scaled) ? scaled : rotation_ * scaled);
    return parent_ ? parent_->transformPoint(local) : local;
}

Vec3 Node::inverseTransformPoint(Vec3 p) const {
    const Vec3 inParent = parent_ ? parent_->inverseTransformPoint(p) : p;
    const Vec3 offset = inParent - position_;
    const Vec3 unrotated =
        noTurn_ && finiteNonZero(offset) ? offset : inverseLocalRotation() * offset;
    if (unitScale_) return unrotated; // dividing by exactly 1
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
    for (const Node* n = this; n; n = n->parent_)
        if (n->hasDrawCorrection_) return n->drawCorrection_ * m;
    return m;
}

void Node::rotateLocal(Vec3 axis, float degrees) {
    setLocalRotation(rotation_ * angleAxis(degrees, axis));
}

} // namespace platform
