#pragma once

#include "platform/core/Math.h"
#include "platform/ui/LayoutCheck.h"

#include <string>
#include <vector>

namespace platform {
class Engine;
}

// The screen shapes the game is laid out for: phones from 16:9 to 20:9, 4:3 and 16:10 tablets,
// and one phone with a cut-out on the left (held with the camera to the left).
struct ScreenShape {
    std::string name; // "2400x1080", "2340x1080 cut-out left"
    int width, height;
    platform::Vec4 safeInsets{0}; // pixels: left, top, right, bottom
    float dpi = 0;                // stated density, 0 when the shape stands for many devices
};
const std::vector<ScreenShape>& layoutShapes();

// What a screen shows beyond the scene as it opens: a level's panels in turn, advertisements
// over any scene. The layout check and the contact sheet (--layout-state) both use this table.
struct LayoutState {
    std::string name;
    bool (*appliesTo)(const std::string& scene);
    void (*apply)(platform::Engine& engine); // on a scene that has run its first frames
};
const std::vector<LayoutState>& layoutStates();
const LayoutState* findLayoutState(const std::string& name);
// Frames a scene runs before a state is applied, and after it before the screen is read.
inline constexpr int kLayoutSettleFrames = 10;
// --layout-state NAME: applies the state to the first scene once it has run its first frames,
// for a screenshot of it.
void installLayoutState(platform::Engine& engine, const LayoutState& state);

// The engine's rules plus the elements the game tests for presses itself (the level grid, the
// sound switch).
platform::LayoutRules gameLayoutRules(const ScreenShape& shape);
