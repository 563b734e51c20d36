#pragma once

#include <vector>

namespace platform {

class Engine;
class Component;
class SceneObject;

// The kinds of immediate-mode UI pass (see docs/frame-order.md).
enum class GuiPass { Layout, Input, Repaint };

// A subsystem of the engine (physics, rendering, audio, input, ...) with hooks at fixed
// places in the frame. Hooks run in the order the modules were added.
class Module {
public:
    virtual ~Module() = default;
    virtual void pollInput(Engine&) {}                 // step 1
    virtual void fixedStep(Engine&, float dt) {}       // step 3, after every fixedUpdate
    virtual void animate(Engine&, float dt) {}         // step 4, after scheduled calls
    virtual void afterLateUpdate(Engine&, float dt) {} // step 4, tweens
    virtual void draw(Engine&) {}                      // step 5, scene and retained UI
    // Step 5: input events this frame that need an immediate-mode pass of their own.
    virtual int pendingGuiEvents(Engine&) { return 0; }
    virtual void beginGuiPass(Engine&, GuiPass, int eventIndex) {}
    virtual void endGuiPass(Engine&, GuiPass) {}
    virtual void endFrame(Engine&) {} // step 6, after destruction
    // An object was made live, or is about to be destroyed or switched on/off.
    virtual void objectActivated(SceneObject&) {}
    virtual void objectDeactivated(SceneObject&) {}
    virtual void componentDestroyed(Component&) {}
    virtual void sceneWillUnload(Engine&) {}
    virtual void sceneLoaded(Engine&) {}
};

} // namespace platform
