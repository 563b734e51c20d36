#pragma once

#include "platform/core/Component.h"
#include "platform/core/FrameCosts.h"
#include "platform/core/KeyValueStore.h"
#include "platform/core/Layers.h"
#include "platform/core/Math.h"
#include "platform/core/Module.h"
#include "platform/core/Resources.h"
#include "platform/core/Routine.h"
#include "platform/core/SceneService.h"
#include "platform/core/Scheduler.h"
#include "platform/core/Time.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace platform {

class SceneObject;
class Component;
class TypeRegistry;

struct EngineConfig {
    std::string assetsDir = "assets";
    uint64_t seed = 1;
    float fixedDeltaTime = 0.02f;
};

// The engine: objects, the frame, scheduled calls, scenes, and the modules that add physics,
// drawing, sound and input. See docs/frame-order.md for the order of one frame.
class Engine {
public:
    explicit Engine(EngineConfig config = {});
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // --- services
    TypeRegistry& types() { return *types_; }
    Resources& resources() { return resources_; }
    Scheduler& scheduler() { return scheduler_; }
    const Time& time() const { return time_; }
    Random& random() { return random_; }
    Layers& layers() { return layers_; }
    // The scene list and switching, from the scene library: installScenes() must have run.
    SceneService& scenes();
    bool hasScenes() const { return scenes_ != nullptr; }
    // Called by installScenes(): `scenes` is the scene library's manager, owned as a module.
    void setScenes(SceneService& scenes) { scenes_ = &scenes; }
    const std::string& assetsDir() const { return config_.assetsDir; }
    // Saved progress, set by whoever composes the engine (the app, a test world): the core
    // does not open files.
    KeyValueStore& prefs();
    bool hasPrefs() const { return prefs_ != nullptr; }
    void setPrefs(std::shared_ptr<KeyValueStore> prefs) { prefs_ = std::move(prefs); }

    template <class M, class... Args> M& addModule(Args&&... args) {
        auto m = std::make_unique<M>(std::forward<Args>(args)...);
        M& ref = *m;
        modules_.push_back(std::move(m));
        listHooks<M>(ref);
        return ref;
    }
    // The first module that is an M. Asked many times a frame: the answer is kept per type
    // until the next module is added.
    template <class M> M* module() const {
        static const size_t key = nextModuleKey();
        if (key >= moduleCache_.size()) moduleCache_.resize(key + 1);
        ModuleCacheEntry& e = moduleCache_[key];
        if (e.known != modules_.size()) {
            e.module = nullptr;
            for (auto& m : modules_)
                if (auto* p = dynamic_cast<M*>(m.get())) {
                    e.module = p;
                    break;
                }
            e.known = modules_.size();
        }
        return static_cast<M*>(e.module);
    }
    const std::vector<std::unique_ptr<Module>>& modules() const { return modules_; }

    // --- the frame
    void frame(float frameTime);
    void setTimeScale(float scale);
    float timeScale() const { return time_.timeScale; }
    // Refused (and logged) unless finite and within 0.001 .. 1 s.
    void setFixedDeltaTime(float step);
    // How far the frame has got toward the next fixed step, 0..1 (for drawing between steps).
    float fixedStepAlpha() const {
        return time_.fixedDeltaTime > 0
                   ? static_cast<float>(std::min(1.0, accumulator_ / time_.fixedDeltaTime))
                   : 0.0f;
    }
    Vec2 screenSize() const { return screen_; }
    void setScreenSize(Vec2 pixels) { screen_ = pixels; }
    // What a display cut-out or rounded corner takes from each edge, pixels: x left, y top,
    // z right, w bottom. The scene still fills the screen; controls and texts keep inside.
    Vec4 safeInsets() const { return safeInsets_; }
    void setSafeInsets(Vec4 pixels) { safeInsets_ = glm::max(pixels, Vec4(0)); }
    // The screen less the insets (pixels, origin top-left), never smaller than one pixel.
    Rect safeRect() const;
    // What a layer over the game (a banner along the top) takes from each edge, pixels from the
    // screen's edge as safeInsets. The game's canvases keep out of it as of a cut-out, so a
    // banner never lies over a control; the layers over the game do not.
    Vec4 coveredInsets() const { return coveredInsets_; }
    void setCoveredInsets(Vec4 pixels) { coveredInsets_ = glm::max(pixels, Vec4(0)); }
    // Focus lost or app sent to the background (true), and back (false).
    void applicationPaused(bool paused);
    GuiPass guiPass() const { return guiPass_; }
    int guiEventIndex() const { return guiEventIndex_; }
    // Sums each frame's cost by phase into `costs` (null: stop). Off, it costs nothing.
    void reportFrameCosts(FrameCosts* costs) { costs_ = costs; }

    // --- objects
    SceneObject* createObject(const std::string& name, SceneObject* parent = nullptr);
    void destroy(SceneObject* object, float delay = 0);
    void destroy(Component* component, float delay = 0);
    // Active objects only. A name, or a path from a root ("HUD/inGame").
    SceneObject* find(const std::string& nameOrPath) const;
    // Any object, active or not, by path from a root.
    SceneObject* findPath(const std::string& path) const;
    SceneObject* findWithTag(const std::string& tag) const;
    std::vector<SceneObject*> findAllWithTag(const std::string& tag) const;
    std::vector<SceneObject*> rootObjects() const;
    const std::vector<std::unique_ptr<SceneObject>>& objects() const { return objects_; }
    // Null (with an error logged) when the prefab is unknown or broken.
    SceneObject* instantiate(const std::string& prefab, Vec3 position, Quat rotation,
                             SceneObject* parent = nullptr);
    void keepAcrossScenes(SceneObject* object);

    // --- named calls and messages (through the type registry)
    // False, with an error logged, when the component's type has no such method.
    bool callMethod(Component& component, const std::string& method);
    // Calls `method` on every component of `object` whose type has it; false if none had.
    bool sendMessage(SceneObject& object, const std::string& method);
    void invoke(Component& component, const std::string& method, float delay);
    void invokeEvery(Component& component, const std::string& method, float delay, float period);
    void cancelInvoke(Component& component, const std::string& method);
    void cancelInvoke(Component& component);
    bool isInvoking(Component& component, const std::string& method) const;
    void after(Component& component, float delay, std::function<void()> call);
    void startRoutine(Component& component, Routine routine);

    // --- the application
    void quit() { quitRequested_ = true; }
    bool quitRequested() const { return quitRequested_; }
    // True in a run that draws no frame at all (headless, keeping no picture): work whose only
    // effect is the picture may then be skipped. Set by the app; off by default, so tests and
    // tools run everything.
    bool nothingDrawn() const { return nothingDrawn_; }
    void setNothingDrawn(bool nothing) { nothingDrawn_ = nothing; }
    // Handed to the system by the host; headless runs only log it.
    void openUrl(const std::string& url);
    void setUrlOpener(std::function<void(const std::string&)> opener) {
        urlOpener_ = std::move(opener);
    }

    // --- used by the scene loader and the object model
    void adopt(std::vector<std::unique_ptr<SceneObject>> objects);
    void componentAdded(Component& component);
    void refreshActivation(SceneObject& object);
    void behaviourEnabledChanged(Component& component);
    void destroyNow(SceneObject* object); // end-of-frame destruction, also on scene unload
    // Several subtrees at once (a scene switch): their callbacks in this order, then one pass.
    void destroyNow(const std::vector<SceneObject*>& roots);
    void runStarts();

private:
    void teardown(SceneObject* o, std::vector<SceneObject*>& doomed);
    void setHierarchyActive(SceneObject& o, bool parentActive);
    void callEnable(Component& c);
    void callDisable(Component& c);
    void processDestroys();
    void runFixedSteps();
    void runGui();
    void compactLive();
    // Calls `fn` for every live, started, active and enabled component overriding the callback.
    template <class F> void forEachWithCallback(uint32_t callbackBit, F fn);
    // Adds the time since the last mark to `phase`; returns it (seconds).
    uint64_t charge(FrameCosts::Phase phase);
    void settleFrameCosts();

    EngineConfig config_;
    std::unique_ptr<TypeRegistry> types_;
    SceneService* scenes_ = nullptr; // owned as a module
    Resources resources_;
    Scheduler scheduler_;
    Time time_;
    Random random_;
    Layers layers_;
    std::shared_ptr<KeyValueStore> prefs_;
    std::vector<std::unique_ptr<Module>> modules_;
    // The modules that override each hook the frame calls, in the order they were added: a
    // module uses two or three of them, and a frame would otherwise make a hundred empty calls.
    enum Hook {
        kPollInput,
        kFixedStep,
        kAnimate,
        kAfterLateUpdate,
        kPendingGuiEvents,
        kBeginGuiPass,
        kEndGuiPass,
        kEndFrame,
        kHookCount
    };
    std::array<std::vector<Module*>, kHookCount> hooked_;
    template <class M> void listHooks(M& m) {
#define CC_HOOK(fn, hook)                                                                          \
    if constexpr (!std::is_same_v<decltype(&M::fn), decltype(&Module::fn)>)                        \
        hooked_[hook].push_back(&m);
        CC_HOOK(pollInput, kPollInput)
        CC_HOOK(fixedStep, kFixedStep)
        CC_HOOK(animate, kAnimate)
        CC_HOOK(afterLateUpdate, kAfterLateUpdate)
        CC_HOOK(pendingGuiEvents, kPendingGuiEvents)
        CC_HOOK(beginGuiPass, kBeginGuiPass)
        CC_HOOK(endGuiPass, kEndGuiPass)
        CC_HOOK(endFrame, kEndFrame)
#undef CC_HOOK
    }
    struct ModuleCacheEntry {
        Module* module = nullptr;
        size_t known = 0; // modules_.size() when `module` was found; 0: not yet
    };
    mutable std::vector<ModuleCacheEntry> moduleCache_; // by nextModuleKey()
    static size_t nextModuleKey();
    std::vector<std::unique_ptr<SceneObject>> objects_; // creation (file) order
    std::vector<Component*> live_;                      // creation order; null when gone
    // The live components that override each per-frame callback, in the same order, so a pass
    // visits only those (a level has thousands of components, a few dozen with each callback).
    static constexpr uint32_t kListedCallbacks[] = {kCbUpdate, kCbFixedUpdate, kCbLateUpdate,
                                                    kCbImmediateGui, kCbAppPause};
    std::vector<Component*> byCallback_[std::size(kListedCallbacks)];
    void addLive(Component* c);
    std::vector<Component*>& listFor(uint32_t callbackBit);
    template <class F> void forEachList(F f) {
        f(live_);
        for (auto& l : byCallback_)
            f(l);
    }
    std::vector<Ref<Component>> startQueue_;
    std::vector<Ref<Object>> destroyQueue_;
    struct DelayedDestroy {
        double due;
        Ref<Object> target;
    };
    std::vector<DelayedDestroy> delayedDestroys_;
    double accumulator_ = 0;
    Vec2 screen_{1280, 720};
    Vec4 safeInsets_{0};
    Vec4 coveredInsets_{0};
    GuiPass guiPass_ = GuiPass::Repaint;
    int guiEventIndex_ = -1;
    bool quitRequested_ = false;
    bool nothingDrawn_ = false;
    bool liveDirty_ = false;
    std::function<void(const std::string&)> urlOpener_;
    // A frame marks a phase's end twenty times or more. The marks read the processor's cycle
    // counter where there is one (a third of the cost of reading the clock, which would
    // otherwise be a measurable part of the frame it measures); the frame's counts are turned
    // into the clock's seconds once, at its end.
    using CostClock = std::chrono::steady_clock;
    FrameCosts* costs_ = nullptr;
    bool costsThisFrame_ = false; // costs_ was set when the frame began
    uint64_t costMark_ = 0, frameStartTicks_ = 0;
    CostClock::time_point frameStart_;
    std::array<uint64_t, FrameCosts::kPhases> phaseTicks_{};
    std::vector<uint64_t> drawTicks_; // by module
};

} // namespace platform
