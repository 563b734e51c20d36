#pragma once

#include "platform/core/Math.h"

#include <functional>
#include <string>
#include <vector>

namespace platform {

class Engine;
class SceneObject;

// What a player would see go wrong with the retained UI on one screen shape.
struct LayoutFault {
    enum class Kind {
        OffScreen,    // leaves the screen (controls and texts: the safe area)
        Overlap,      // two elements that take presses overlap
        TextOverflow, // a text's ink is wider or taller than its box
        TooSmall,     // a pressable element smaller than a finger
        Crowded,      // a text or a pressable element partly under or over another element
    };
    Kind kind;
    std::string element; // path from the scene root
    std::string other;   // the other element of an overlap
    Rect rect;           // the element's bounds, screen pixels, origin top-left
    std::string detail;  // what was measured
};

struct LayoutRules {
    // The screen's density in dots per inch, if known: a finger is then 7 mm. Unknown (0), it
    // is 9 % of the screen's shorter side (7 mm on a phone held sideways).
    float dpi = 0;
    // Elements the game tests for presses itself (a grid of levels, a switch), beyond those
    // with a button or pointer handler.
    std::function<bool(SceneObject&)> pressable;
};

float fingerPixels(Vec2 screen, float dpi);
const char* layoutFaultName(LayoutFault::Kind kind);
// "overlap: StoreCanvas/BackBtn [34,31 165x68] with AdLayer/Banners/TestBanner ...".
std::string describeFault(const LayoutFault& f);

// Checks every element shown now on the engine's screen (its size and safe insets as set).
std::vector<LayoutFault> checkLayout(Engine& engine, const LayoutRules& rules = {});

} // namespace platform
