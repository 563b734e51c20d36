#pragma once

#include "platform/core/Math.h"

namespace platform {

struct PointerEvent {
    int fingerId = 0;
    Vec2 position{0}; // pixels, origin bottom-left
};

// Implemented by components that want presses on their on-screen element: down only when the
// press begins on the element, up when that same pointer is released anywhere.
class PointerHandler {
public:
    virtual ~PointerHandler() = default;
    virtual void onPointerDown(const PointerEvent&) {}
    virtual void onPointerUp(const PointerEvent&) {}
};

} // namespace platform
