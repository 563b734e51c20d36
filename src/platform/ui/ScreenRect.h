#pragma once

#include "platform/core/Component.h"
#include "platform/core/TypeInfo.h"

#include <glm/mat3x3.hpp>

namespace platform {

class Canvas;

// A screen rectangle inside its parent's rectangle. Layout units are reference pixels with y
// up; the anchored position is the node's local position (so tweens that move the node move
// the element) and the node's z rotation turns it (positive counter-clockwise, as in the world).
// Results are screen pixels with the origin top-left.
class ScreenRect : public Component {
public:
    Vec2 anchorMin{0.5f, 0.5f}, anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 sizeDelta{100, 100};

    static void describe(TypeInfo<ScreenRect>& t);

    Vec2 anchoredPosition() const;
    void setAnchoredPosition(Vec2 p);
    // The rectangle in its own frame (reference pixels, y up, origin at the pivot).
    Rect localRect(Vec2 parentSize) const;
    // Maps the element's own frame to screen pixels (origin top-left).
    glm::mat3 toScreen() const;
    // The element's own rectangle in its own frame.
    Rect rect() const;
    // Axis-aligned bounds on screen, pixels, origin top-left.
    Rect screenRect() const;
    // Is this point (pixels, origin bottom-left, as touches and the pointer give it) inside?
    bool containsScreenPoint(Vec2 bottomLeft) const;
    Vec2 screenCentre() const; // pixels, origin top-left
    // The canvas this element sits under (null when there is none).
    Canvas* canvas() const;

    // Used by the UI module during a top-down walk: child frame from the parent's.
    glm::mat3 childToScreen(const glm::mat3& parentToScreen, const Rect& parentRect,
                            Rect& ownRect) const;

private:
    void frame(glm::mat3& m, Rect& r) const;
};

// The axis-aligned bounds of `r` mapped through `m`.
Rect mappedBounds(const glm::mat3& m, const Rect& r);

} // namespace platform
