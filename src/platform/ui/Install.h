#pragma once

namespace platform {

class Engine;
class RenderModule;

// Adds the retained UI (canvas, screen rectangles, images, texts, buttons, pointer events)
// and the immediate-mode UI, both drawing through `render`, and the built-in UI sprites. When
// an input module is present, scripted presses find on-screen elements through the UI.
void installUi(Engine& engine, RenderModule& render);

} // namespace platform
