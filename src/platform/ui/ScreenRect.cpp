/*
 * Places nested rectangles on screen by resolving each against its parent. The private frame
 * climbs the node tree until a canvas, or the lack of a parent rectangle, gives it a base, then
 * multiplies in one childToScreen matrix per level on the way back. The screen queries map corners
 * or points through that matrix or its inverse. No result is kept, so each query repeats the climb
 * and sees the current node positions, rotations and scales.
 */
#include "platform/ui/ScreenRect.h"

#include "platform/core/Engine.h"
#include "platform/core/Node.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/Canvas.h"

#include <cmath>

namespace platform {

void ScreenRect::describe(TypeInfo<ScreenRect>& t) {
    t.CC_FIELD(ScreenRect, anchorMin)
        .CC_FIELD(ScreenRect, anchorMax)
        .CC_FIELD(ScreenRect, pivot)
        .CC_FIELD(ScreenRect, sizeDelta)
        .property<Vec2>(
            "anchoredPosition", [](const ScreenRect& r) { return r.anchoredPosition(); },
            [](ScreenRect& r, Vec2 p) { r.setAnchoredPosition(p); });
}

Vec2 ScreenRect::anchoredPosition() const {
    return Vec2(node().localPosition());
}

void ScreenRect::setAnchoredPosition(Vec2 p) {
    // Only x and y belong to the layout, so the node's z is carried over.
    node().setLocalPosition({p.x, p.y, node().localPosition().z});
}

Rect ScreenRect::localRect(Vec2 parentSize) const {
    // Anchors set apart stretch with the parent: a parent 200 wide, anchors 0 and 1 and a
    // sizeDelta of -20 give a width of 180, and a pivot of 0.5 then puts the left edge at -90.
    const Vec2 size = (anchorMax - anchorMin) * parentSize + sizeDelta;
    return {-pivot.x * size.x, -pivot.y * size.y, size.x, size.y};
}

glm::mat3 ScreenRect::childToScreen(const glm::mat3& parent, const Rect& p, Rect& own) const {
    const Vec2 pmin{p.x, p.y}, psize{p.width, p.height};
    const Vec2 amin = pmin + anchorMin * psize, amax = pmin + anchorMax * psize;
    own = localRect(psize);
    // The pivot lands at its own fraction of the way between the anchors, plus the offset. It
    // becomes the origin of the child's frame, so rotation and scale work about it.
    const Vec2 pivotPos = amin + (amax - amin) * pivot + anchoredPosition();
    const float a = node().localEulerAngles().z * kDeg2Rad;
    const Vec3 s = node().localScale();
    const float c = std::cos(a), sn = std::sin(a);
    // Columns: x axis, y axis, origin (in the parent's frame).
    const glm::mat3 local(Vec3(c * s.x, sn * s.x, 0), Vec3(-sn * s.y, c * s.y, 0),
                          Vec3(pivotPos, 1));
    return parent * local;
}

void ScreenRect::frame(glm::mat3& m, Rect& r) const {
    const Vec2 screen = engine().screenSize();
    auto canvasFrame = [&](const Canvas* c, glm::mat3& cm, Rect& cr) {
        Canvas::frame(c, screen, Canvas::insetsFor(c, engine()), cm, cr);
    };
    // A canvas on the object itself comes first: its frame is used and the anchors are not.
    if (Canvas* own = object()->getComponent<Canvas>()) return canvasFrame(own, m, r);
    Node* parentNode = node().parent();
    SceneObject* parentObj = parentNode ? parentNode->object() : nullptr;
    glm::mat3 pm;
    Rect pr;
    if (!parentObj) {
        canvasFrame(nullptr, pm, pr);
    } else if (Canvas* c = parentObj->getComponent<Canvas>()) {
        canvasFrame(c, pm, pr);
    } else if (ScreenRect* parent = parentObj->getComponent<ScreenRect>()) {
        parent->frame(pm, pr);
    } else {
        // The parent is neither canvas nor rectangle, so its own transform is left out and the
        // nearest canvas above it stands in as the parent frame.
        canvasFrame(parentObj->getComponentInParent<Canvas>(), pm, pr);
    }
    m = childToScreen(pm, pr, r);
}

glm::mat3 ScreenRect::toScreen() const {
    glm::mat3 m;
    Rect r;
    frame(m, r);
    return m;
}

Rect ScreenRect::rect() const {
    glm::mat3 m;
    Rect r;
    frame(m, r);
    return r;
}

Rect mappedBounds(const glm::mat3& m, const Rect& r) {
    Vec2 lo(1e30f), hi(-1e30f);
    // Under rotation any corner can be the outermost, so all four are mapped.
    for (Vec2 c : {Vec2(r.x, r.y), Vec2(r.x + r.width, r.y), Vec2(r.x, r.y + r.height),
                   Vec2(r.x + r.width, r.y + r.height)}) {
        const Vec2 p = Vec2(m * Vec3(c, 1));
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

Rect ScreenRect::screenRect() const {
    glm::mat3 m;
    Rect r;
    frame(m, r);
    return mappedBounds(m, r);
}

bool ScreenRect::containsScreenPoint(Vec2 bottomLeft) const {
    glm::mat3 m;
    Rect r;
    frame(m, r);
    const Vec2 topLeft{bottomLeft.x, engine().screenSize().y - bottomLeft.y};
    // A zero scale flattens the matrix and leaves it without an inverse, so such an element
    // contains no point.
    if (std::abs(glm::determinant(m)) < 1e-12f) return false;
    const Vec2 local = Vec2(glm::inverse(m) * Vec3(topLeft, 1));
    return r.contains(local);
}

Vec2 ScreenRect::screenCentre() const {
    glm::mat3 m;
    Rect r;
    frame(m, r);
    return Vec2(m * Vec3(r.x + r.width * 0.5f, r.y + r.height * 0.5f, 1));
}

Canvas* ScreenRect::canvas() const {
    return object()->getComponentInParent<Canvas>();
}

} // namespace platform
