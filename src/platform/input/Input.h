#pragma once

#include "platform/core/ComponentList.h"
#include "platform/core/Module.h"
#include "platform/input/InputScript.h"
#include "platform/input/Touch.h"

#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace platform {

class InputRecorder;
class KeyBinding;

// Touches, the primary pointer, keys, virtual buttons and acceleration for one frame. Events
// from the host, tests and input scripts are queued and take effect at the next poll, so every
// edge (began, ended, pressed) is visible for exactly one frame.
class Input : public Module, public ScriptInputSink {
public:
    // --- what the game reads
    const std::vector<Touch>& touches() const {
        return heldByOverlay_ ? none_ : swallowedFingers_.empty() ? touches_ : gameTouches_;
    }
    int touchCount() const { return static_cast<int>(touches().size()); }
    Vec2 pointerPosition() const { return pointer_; } // origin bottom-left
    bool pointerHeld() const { return pointerHeld_ && !heldByOverlay_; }
    bool pointerPressedThisFrame() const { return pointerPressed_ && !heldByOverlay_; }
    bool pointerReleasedThisFrame() const { return pointerReleased_ && !heldByOverlay_; }
    // Keys by lower-case name: "l", "space", "left", "a", "escape", "f11", ...
    bool keyHeld(const std::string& key) const;
    bool keyPressed(const std::string& key) const;
    bool keyReleased(const std::string& key) const;
    // Virtual buttons: "Jump" (Space, controller A), "Submit", "Cancel".
    bool buttonHeld(const std::string& name) const;
    bool buttonPressed(const std::string& name) const;
    // -1..1 from arrows/WASD and the controller's left stick: "Horizontal", "Vertical".
    float axis(const std::string& name) const;
    // Device acceleration in g (x: sideways tilt). Desktops without a sensor give a stand-in.
    Vec3 acceleration() const { return heldByOverlay_ ? Vec3{0, 0, -1} : acceleration_; }
    // Events of this frame that get their own immediate-mode pass.
    const std::vector<UiInputEvent>& uiEvents() const {
        return heldByOverlay_ ? noEvents_ : swallowedAny() ? gameUiEvents_ : uiEvents_;
    }
    Vec2 screenSize() const { return screen_; }
    // A game controller was plugged in or pulled out this frame.
    bool controllerChangedThisFrame() const { return controllerChanged_; }

    // While a full-screen layer (an advertisement) holds the input, the game beneath reads no
    // touches, keys, buttons or tilt; the retained UI still routes every touch to the layer.
    // Keys and fingers still down when the layer lets go stay unseen until they are lifted:
    // the press belonged to the layer (Return held through an advertisement's close must not
    // press PLAY).
    void setHeldByOverlay(bool held);
    bool heldByOverlay() const { return heldByOverlay_; }
    // Every touch, also while an overlay holds the input (for the retained UI's routing).
    const std::vector<Touch>& allTouches() const { return touches_; }
    // This frame's presses and releases in order, also while an overlay holds the input.
    const std::vector<UiInputEvent>& allUiEvents() const { return uiEvents_; }

    // --- what feeds it (positions bottom-left unless said otherwise)
    void touchEvent(int fingerId, Vec2 position, TouchPhase phase);
    void keyEvent(const std::string& key, bool down);
    void setAcceleration(Vec3 g);
    void setStick(Vec2 leftStick) { stick_ = leftStick; }
    void controllerEvent(bool connected);
    // Where everything fed in here is also written (--record); null: nowhere.
    void setRecorder(InputRecorder* recorder) { recorder_ = recorder; }
    InputRecorder* recorder() const { return recorder_; }
    // Finds the centre of a named on-screen element (pixels, origin top-left) for scripted
    // presses; the UI sets it.
    std::function<std::optional<Vec2>(const std::string& name)> elementCentre;
    // Key bindings that are switched on, in the order they were; the UI presses their elements.
    ComponentList<KeyBinding> keyBindings;

    // --- ScriptInputSink
    bool supports(ScriptEvent::Kind) const override { return true; }
    void apply(const ScriptEvent& e) override;

    // --- Module
    void pollInput(Engine& engine) override;
    void componentDestroyed(Component& c) override { keyBindings.remove(&c); }

    static constexpr int kMouseFinger = 0;
    // Full scale of a phone's accelerometer, g per axis: it cannot report more.
    static constexpr float kSensorRange = 8;

private:
    struct Raw {
        enum class Kind { Touch, Key, Controller } kind;
        int fingerId;
        Vec2 position;
        TouchPhase phase;
        std::string key;
        bool down;
    };
    bool applyRaw(const Raw& r); // false: wait for the next frame
    Touch* findTouch(int fingerId);
    bool swallowedAny() const { return !swallowedKeys_.empty() || !swallowedFingers_.empty(); }
    void updateGameView(); // the touches, events and pointer the game sees

    std::deque<Raw> queue_;
    std::vector<Touch> touches_;
    std::set<int> beganThisFrame_;
    using KeySet = std::set<std::string>;
    static bool hasKey(const KeySet& set, const std::string& key);
    bool seen(const KeySet& set, const std::string& key) const;
    KeySet held_, pressed_, released_;
    // Held when an overlay let go of the input; unseen until released.
    KeySet swallowedKeys_;
    std::set<int> swallowedFingers_;
    std::vector<Touch> gameTouches_; // touches_ without the swallowed fingers
    std::vector<UiInputEvent> gameUiEvents_;
    std::vector<UiInputEvent> uiEvents_;
    // Scripted presses: each element name presses with a finger of its own, kept with where it
    // pressed so the release still comes if the element was hidden meanwhile.
    struct ScriptedFinger {
        int id;
        Vec2 bottomLeft;
    };
    std::map<std::string, ScriptedFinger> scriptedFingers_;
    Vec2 pointer_{0}, stick_{0}, screen_{1280, 720};
    bool pointerHeld_ = false, pointerPressed_ = false, pointerReleased_ = false;
    bool heldByOverlay_ = false, controllerChanged_ = false;
    InputRecorder* recorder_ = nullptr;
    std::vector<Touch> none_{}; // what the game reads while held
    std::vector<UiInputEvent> noEvents_{};
    Vec3 acceleration_{0, 0, -1};
};

} // namespace platform
