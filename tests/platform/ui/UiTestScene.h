#pragma once

#include "platform/core/Component.h"
#include "platform/ui/PointerHandler.h"

#include <vector>

// Records the pointer events its element receives.
class PressProbe : public platform::Behaviour, public platform::PointerHandler {
public:
    std::vector<int> downs, ups; // finger ids
    std::vector<int> order;      // +id for a press, -id for a release, as they came
    void onPointerDown(const platform::PointerEvent& e) override {
        downs.push_back(e.fingerId);
        order.push_back(e.fingerId);
    }
    void onPointerUp(const platform::PointerEvent& e) override {
        ups.push_back(e.fingerId);
        order.push_back(-e.fingerId);
    }
};

// A canvas with a stretched top bar, a corner button and a centred, turned element.
inline const char* kUiTestScene = R"({"objects": [
  {"name": "HUD", "components": [{"type": "Canvas"}, {"type": "ScreenRect"}], "children": [
    {"name": "TopBar", "position": [0, -10, 0], "components": [
      {"type": "ScreenRect", "anchorMin": [0, 1], "anchorMax": [1, 1], "pivot": [0.5, 1],
       "sizeDelta": [-40, 60]}, {"type": "Image"}]},
    {"name": "Corner", "position": [20, 20, 0], "components": [
      {"type": "ScreenRect", "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0],
       "sizeDelta": [200, 100]}, {"type": "Image"}, {"type": "Button"}, {"type": "PressProbe"}],
     "children": [
      {"name": "Label", "components": [
        {"type": "ScreenRect", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
        {"type": "Text", "text": "Go"}]}]},
    {"name": "Turned", "rotation": [0, 0, -90], "components": [
      {"type": "ScreenRect", "sizeDelta": [200, 40]}, {"type": "Image"}]}
  ]}
]})";
