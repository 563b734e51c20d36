#pragma once

#include "platform/core/FieldCodec.h"
#include "platform/core/Math.h"

namespace platform {

enum class TouchPhase { Began, Moved, Stationary, Ended, Cancelled };

// One finger on the screen. Began, ended and cancelled last one frame each.
struct Touch {
    int fingerId = 0;
    Vec2 position{0};      // pixels, origin bottom-left
    Vec2 deltaPosition{0}; // since the previous frame
    TouchPhase phase = TouchPhase::Began;
};

// An event the immediate-mode UI gets a pass for.
struct UiInputEvent {
    enum class Kind { PointerDown, PointerUp, KeyDown };
    Kind kind = Kind::PointerDown;
    Vec2 position{0}; // pixels, origin top-left (the immediate-mode UI's convention)
    int fingerId = 0;
    std::string key;
    bool cancelled = false; // a PointerUp from a cancelled touch: no click
};

} // namespace platform

CC_ENUM(platform::TouchPhase, {"began", platform::TouchPhase::Began},
        {"moved", platform::TouchPhase::Moved}, {"stationary", platform::TouchPhase::Stationary},
        {"ended", platform::TouchPhase::Ended}, {"cancelled", platform::TouchPhase::Cancelled})
