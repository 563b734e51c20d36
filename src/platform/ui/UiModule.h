#pragma once

#include "platform/core/ComponentList.h"
#include "platform/core/Module.h"
#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/UiBatcher.h"

#include <map>
#include <optional>
#include <vector>

namespace platform {

class Canvas;
class Text;
class Font;
class KeyBinding;
class RenderModule;
class Input;

// The retained UI: draws every canvas over the scene and routes touches to the element under
// them (pointer down and up, button clicks, key bindings).
class UiModule : public Module {
public:
    explicit UiModule(RenderModule& render);

    // The topmost element under a point (pixels, origin bottom-left) that takes pointer input.
    SceneObject* hitTest(Vec2 bottomLeft, Engine& engine);
    // Presses or releases an element as a finger would (key bindings, scripted presses).
    void press(SceneObject& element, int fingerId, Vec2 bottomLeft);
    void release(int fingerId, Vec2 bottomLeft, bool cancelled, Engine& engine);
    // Centre (pixels, origin top-left) of the active element with this name.
    std::optional<Vec2> elementCentre(Engine& engine, const std::string& name);
    // An element as laid out now: its frame and rectangle (see ScreenRect::childToScreen).
    struct Element {
        SceneObject* object;
        glm::mat3 toScreen;
        Rect rect;
    };
    // Every active element under a switched-on canvas, in drawing order (the layout check).
    const std::vector<Element>& elements(Engine& engine);
    // The face a text is drawn with (null when it cannot be loaded).
    Font* font(const Text& text);
    // The button a controller's d-pad walked to (A presses it), and whether its ring shows:
    // a touch or click hides the ring until the d-pad is used again.
    SceneObject* focused() const { return focus_.get(); }
    bool focusShown() const { return focusShown_ && focus_.get(); }
    // Batches of the last frame (for tests and the benchmark).
    const std::vector<QuadBatch>& lastBatches() const { return batcher_.batches(); }

    void pollInput(Engine& engine) override;
    void draw(Engine& engine) override;

    // Canvases that are switched on (they join and leave themselves).
    ComponentList<Canvas> canvases;

private:
    using Drawn = Element;
    void collect(Engine& engine, std::vector<Drawn>* out, bool draw);
    void walk(SceneObject& o, const glm::mat3& m, const Rect& r, std::vector<Drawn>* out, bool draw,
              float alpha);
    // The d-pad and A walking the buttons on screen (after the key bindings, which come first).
    void walkFocus(Engine& engine, Input& in);
    // Buttons a finger could press now: switched on, interactable, and on top at their centre.
    std::vector<SceneObject*> focusable(Engine& engine);
    // Whether a key binding that a finger could reach takes this key (the ride controls take
    // the d-pad): then the key is not for walking.
    bool keyTaken(Engine& engine, const std::string& key);
    void drawFocusRing(const glm::mat3& m, const Rect& r, float alpha);
    RenderModule& render_;
    UiBatcher batcher_;
    Ref<SceneObject> focus_;
    bool focusShown_ = false, focusPressing_ = false;
    static constexpr int kFocusFinger = -999; // the finger A presses the focused button with
    // What a finger pressed: the element and the handlers that took the press. The release goes
    // to those same handlers even if the element was hidden or switched off meanwhile.
    struct Press {
        Ref<SceneObject> element;
        std::vector<Ref<Component>> handlers;
    };
    std::map<int, Press> pressed_; // finger -> what it pressed
    int nextKeyFinger_ = -1000;    // key bindings press with fingers of their own, counting down
    std::vector<Drawn> hits_;
    std::vector<SceneObject*> canvases_; // this frame's, in drawing order
    std::vector<KeyBinding*> keyBindings_;
};

} // namespace platform
