/*
 * Runs the scene objects: it owns them, drives their callbacks and the modules through each frame,
 * and takes them apart again. Objects enter through adoption, which lists their components and
 * wakes the active ones; enabled components then queue for their start call, and only started ones
 * receive the per-frame passes. Requested destruction is queued and carried out near the end of
 * the frame. Since callbacks may add or remove almost anything, passes walk lists by index,
 * removals leave null holes, and the holes are closed only once the destruction queue is empty.
 */
#include "platform/core/Engine.h"

#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/TypeInfo.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <unordered_set>

#if defined(__x86_64__) || defined(__i386__)
#include <x86intrin.h>
#endif

namespace platform {

Engine::Engine(EngineConfig config)
    : config_(std::move(config)), types_(std::make_unique<TypeRegistry>()), random_(config_.seed) {
    time_.fixedDeltaTime = config_.fixedDeltaTime;
}

Engine::~Engine() {
    // Objects go while every module still exists, because teardown reports each lost component to
    // the modules.
    destroyNow(rootObjects());
    objects_.clear();
    for (auto& list : hooked_)
        list.clear();
    // One at a time, forgetting the kept look-ups first: a module going may still ask for the
    // others, and must never be handed one already gone.
    for (auto& m : modules_) {
        moduleCache_.clear();
        m.reset();
    }
    moduleCache_.clear();
    modules_.clear();
}

namespace {

// A composition mistake, not bad data: say what is missing and stop.
[[noreturn]] void missingService(const char* what) {
    const std::string message = std::string("engine set up without ") + what;
    Log::error(message);
    std::fprintf(stderr, "%s\n", message.c_str()); // even while a test keeps the log quiet
    std::abort();
}

} // namespace

KeyValueStore& Engine::prefs() {
    if (!prefs_) missingService("saved progress (setPrefs)");
    return *prefs_;
}

SceneService& Engine::scenes() {
    if (!scenes_) missingService("the scene library (installScenes)");
    return *scenes_;
}

namespace {

// Ticks have no fixed unit here: a cycle counter on x86, clock counts elsewhere. Only their share
// of a frame is used, and settleFrameCosts turns that into seconds.
uint64_t costTicks() {
#if defined(__x86_64__) || defined(__i386__)
    return __rdtsc();
#else
    return static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
#endif
}

} // namespace

size_t Engine::nextModuleKey() {
    // Atomic, so two threads asking for their first key at once still get different numbers.
    static std::atomic<size_t> next{0};
    return next++;
}

// A template rather than a std::function: every pass of every frame goes through here, and the
// call is then direct.
template <class F> void Engine::forEachWithCallback(uint32_t bit, F fn) {
    // Walked by index because a callback may add a component and make the vector reallocate, which
    // would break iterators. Destroyed components turn into null entries meanwhile and are
    // skipped.
    std::vector<Component*>& list = listFor(bit);
    const size_t n = list.size(); // components added meanwhile wait for the next pass
    for (size_t i = 0; i < n; ++i) {
        Component* c = list[i];
        // The mask is tested again because listFor falls back to the list of all live components
        // for callbacks that have no list of their own.
        if (!c || !(c->callbacks_ & bit) || !c->started_) continue;
        // isActiveAndEnabled, inlined (a listed component always has its object)
        if (c->destroyRequested() || !c->enabled_ || !c->object_->activeInHierarchy()) continue;
        fn(*c);
    }
}

// ---------------------------------------------------------------- the frame

void Engine::frame(float frameTime) {
    if (!std::isfinite(frameTime) || frameTime < 0) frameTime = 0;
    frameTime = std::min(frameTime, 0.25f); // a long stall must not explode the physics
    time_.unscaledDeltaTime = frameTime;
    // With a time scale of 0.5, a stall of 0.4 s is cut to 0.25 s of unscaled time and moves game
    // time on by 0.125 s.
    time_.deltaTime = frameTime * time_.timeScale;
    time_.unscaledTime += frameTime;
    time_.time += time_.deltaTime;
    ++time_.frameCount;
    // Decided once for the whole frame, so that turning cost counting on midway cannot charge
    // phases against marks that were never set.
    costsThisFrame_ = costs_ != nullptr;
    if (costsThisFrame_) {
        frameStart_ = CostClock::now();
        frameStartTicks_ = costMark_ = costTicks();
        phaseTicks_.fill(0);
        drawTicks_.assign(modules_.size(), 0);
    }

    // 1. input
    for (Module* m : hooked_[kPollInput])
        m->pollInput(*this);
    charge(FrameCosts::Input);
    // 2. scene switch, then starts
    if (scenes_ && scenes_->hasPendingSwitch()) scenes_->applyPending();
    // Runs after the scene switch, so the new scene's components have had start() before this
    // frame's fixed steps. The second call below catches what the fixed steps created or enabled,
    // ahead of update.
    runStarts();
    charge(FrameCosts::Starts);
    // 3. fixed steps
    runFixedSteps();
    // 4. update, scheduled calls, animation, lateUpdate, tweens
    runStarts();
    charge(FrameCosts::Starts);
    forEachWithCallback(kCbUpdate, [](Component& c) { c.update(); });
    // With time standing still, scheduled calls and routines are not advanced at all.
    if (time_.deltaTime > 0) scheduler_.advance(time_.time);
    charge(FrameCosts::Update);
    for (Module* m : hooked_[kAnimate])
        m->animate(*this, time_.deltaTime);
    charge(FrameCosts::Animate);
    forEachWithCallback(kCbLateUpdate, [](Component& c) { c.lateUpdate(); });
    charge(FrameCosts::Update);
    for (Module* m : hooked_[kAfterLateUpdate])
        m->afterLateUpdate(*this, time_.deltaTime);
    charge(FrameCosts::Animate);
    // 5. drawing and the immediate-mode passes
    for (size_t i = 0; i < modules_.size(); ++i) {
        modules_[i]->draw(*this);
        const uint64_t ticks = charge(FrameCosts::Draw);
        if (i < drawTicks_.size()) drawTicks_[i] += ticks; // a module added meanwhile waits
    }
    runGui();
    charge(FrameCosts::Gui);
    // 6. destruction
    processDestroys();
    for (Module* m : hooked_[kEndFrame])
        m->endFrame(*this);
    charge(FrameCosts::Destroy);
    // Both are tested: the first says marks were taken this frame, the second that there is still
    // somewhere to write them.
    if (costsThisFrame_ && costs_) settleFrameCosts();
}

// Bills the time since the previous charge to this phase and moves the mark, so consecutive phases
// cover the frame without gaps or overlap. The order of the calls in frame() therefore decides
// what each phase contains.
uint64_t Engine::charge(FrameCosts::Phase phase) {
    if (!costsThisFrame_) return 0;
    const uint64_t now = costTicks();
    const uint64_t ticks = now - costMark_;
    phaseTicks_[phase] += ticks;
    costMark_ = now;
    return ticks;
}

void Engine::settleFrameCosts() {
    const double seconds = std::chrono::duration<double>(CostClock::now() - frameStart_).count();
    const uint64_t ticks = costMark_ - frameStartTicks_;
    // The rate is measured anew each frame: 0.01 s over 30,000,000 ticks makes a phase of
    // 6,000,000 ticks cost 0.002 s. A frame with no ticks adds zero instead of dividing by it.
    const double perTick = ticks > 0 ? seconds / static_cast<double>(ticks) : 0;
    for (size_t p = 0; p < phaseTicks_.size(); ++p)
        costs_->seconds[p] += static_cast<double>(phaseTicks_[p]) * perTick;
    costs_->drawByModule.resize(drawTicks_.size());
    for (size_t i = 0; i < drawTicks_.size(); ++i)
        costs_->drawByModule[i] += static_cast<double>(drawTicks_[i]) * perTick;
    ++costs_->frames;
}

void Engine::runFixedSteps() {
    // Scaled time is saved up and spent in whole steps: with a step of 0.02, a frame of 0.05 s
    // runs two and keeps 0.01 for the next frame. The step is copied first, so a callback that
    // changes it affects only later frames.
    accumulator_ += time_.deltaTime;
    const float step = time_.fixedDeltaTime;
    // Bounded so a huge step count can never stall a frame.
    int guard = 0;
    // The small tolerance lets a step run when rounding left the sum a hair short of it. Time
    // beyond 64 steps stays in the accumulator: at a step of 0.001, a saved 0.25 s runs 64 steps
    // and carries 0.186 over.
    while (accumulator_ >= step - 1e-7 && step > 0 && guard++ < 64) {
        accumulator_ -= step;
        time_.fixedTime += step;
        time_.inFixedStep = true;
        forEachWithCallback(kCbFixedUpdate, [](Component& c) { c.fixedUpdate(); });
        charge(FrameCosts::FixedUpdate);
        for (Module* m : hooked_[kFixedStep])
            m->fixedStep(*this, step);
        charge(FrameCosts::PhysicsStep);
        time_.inFixedStep = false;
    }
    // A step taken within the tolerance can leave a tiny negative rest.
    if (accumulator_ < 0) accumulator_ = 0;
}

void Engine::runGui() {
    // Every pass calls the same onImmediateGui on each component; guiPass_ and guiEventIndex_ are
    // what tell the passes apart, so they are set before anything is called.
    auto pass = [&](GuiPass kind, int index) {
        guiPass_ = kind;
        guiEventIndex_ = index;
        for (Module* m : hooked_[kBeginGuiPass])
            m->beginGuiPass(*this, kind, index);
        forEachWithCallback(kCbImmediateGui, [](Component& c) { c.onImmediateGui(); });
        for (Module* m : hooked_[kEndGuiPass])
            m->endGuiPass(*this, kind);
    };
    // Events are counted once, before any pass. Two pending events give Layout, Input 0, Input 1,
    // Repaint; the index is -1 outside the input passes.
    int events = 0;
    for (Module* m : hooked_[kPendingGuiEvents])
        events += m->pendingGuiEvents(*this);
    pass(GuiPass::Layout, -1);
    for (int i = 0; i < events; ++i)
        pass(GuiPass::Input, i);
    pass(GuiPass::Repaint, -1);
    guiEventIndex_ = -1;
}

// A component enters the list of all live ones and one more for each listed callback it overrides,
// so removal has to go through forEachList to reach every copy.
void Engine::addLive(Component* c) {
    live_.push_back(c);
    for (size_t i = 0; i < std::size(kListedCallbacks); ++i)
        if (c->callbacks_ & kListedCallbacks[i]) byCallback_[i].push_back(c);
}

std::vector<Component*>& Engine::listFor(uint32_t bit) {
    for (size_t i = 0; i < std::size(kListedCallbacks); ++i)
        if (kListedCallbacks[i] == bit) return byCallback_[i];
    return live_;
}

void Engine::runStarts() {
    // Repeats until the queue stays empty, so whatever a start() creates or enables is started in
    // the same call. Swapping the queue out first lets those additions go to a fresh vector while
    // this one is walked.
    while (!startQueue_.empty()) {
        std::vector<Ref<Component>> queue;
        queue.swap(startQueue_);
        for (auto& ref : queue) {
            Component* c = ref.get();
            // A component switched off and on before its start is queued twice; started_ lets only
            // the first entry through. One that is inactive now is dropped, and callEnable queues
            // it again when it comes back.
            if (!c || c->started_ || !c->isActiveAndEnabled()) continue;
            c->started_ = true;
            if (c->callbacks_ & kCbStart) c->start();
        }
    }
}

Rect Engine::safeRect() const {
    // Insets x and z come off the width, y and w off the height: 1000 wide with insets of 50 and
    // 30 leaves 920. Insets larger than the screen still give a rectangle at least 1 by 1.
    const float w = std::max(1.0f, screen_.x - safeInsets_.x - safeInsets_.z);
    const float h = std::max(1.0f, screen_.y - safeInsets_.y - safeInsets_.w);
    return {std::min(safeInsets_.x, screen_.x - 1), std::min(safeInsets_.y, screen_.y - 1), w, h};
}

void Engine::setTimeScale(float scale) {
    // A bad value leaves the old scale in place. Zero is accepted and stops game time, while
    // unscaledTime runs on.
    if (!std::isfinite(scale) || scale < 0) {
        Log::error("time scale must be a finite number >= 0");
        return;
    }
    time_.timeScale = scale;
}

void Engine::setFixedDeltaTime(float step) {
    if (!std::isfinite(step) || step < 0.001f || step > 1.0f) {
        Log::error("fixed step must be between 0.001 and 1 s");
        return;
    }
    time_.fixedDeltaTime = step;
}

void Engine::applicationPaused(bool paused) {
    forEachWithCallback(kCbAppPause, [paused](Component& c) { c.onApplicationPause(paused); });
}

// ---------------------------------------------------------------- life cycle

void Engine::callEnable(Component& c) {
    // enabledCalled_ keeps the two callbacks in pairs: a second enable, or a disable without an
    // enable, does nothing. It is set before onEnable runs, so a component that switches itself
    // off in there still gets its onDisable.
    if (c.enabledCalled_ || !c.enabled()) return;
    c.enabledCalled_ = true;
    if (c.callbacks_ & kCbOnEnable) c.onEnable();
    // Queued even if onEnable just switched it off; runStarts checks again when its turn comes.
    if (!c.started_) startQueue_.push_back(Ref<Component>(&c));
}

void Engine::callDisable(Component& c) {
    if (!c.enabledCalled_) return;
    c.enabledCalled_ = false;
    if (c.callbacks_ & kCbOnDisable) c.onDisable();
}

// Walks a subtree after an activation change, calling awake/onEnable or onDisable where the
// effective state changed. Routines and scheduled calls die with deactivation.
void Engine::setHierarchyActive(SceneObject& o, bool parentActive) {
    const bool now = parentActive && o.active_;
    if (now) {
        // By index, with the size read each time, because awake may add components to this very
        // object.
        for (size_t i = 0; i < o.components_.size(); ++i) {
            Component& c = *o.components_[i];
            if (c.destroyRequested()) continue;
            if (!c.awoken_) {
                // Set before the call, so that a nested activation change during awake() cannot
                // wake the component twice.
                c.awoken_ = true;
                if (c.callbacks_ & kCbAwake) c.awake();
                // Leaves the remaining components and the children unwoken; they get awake when
                // the object is next activated.
                if (!o.active_ || !o.activeInHierarchy()) return; // awake switched it off
            }
            callEnable(c);
        }
        for (auto& m : modules_)
            m->objectActivated(o);
    } else {
        // Modules hear of the deactivation only if some component had been enabled, so an object
        // that was already off is not reported again.
        bool wasOn = false;
        for (auto& c : o.components_) {
            if (c->enabledCalled_) wasOn = true;
            callDisable(*c);
            scheduler_.cancelAll(*c);
        }
        if (wasOn)
            for (auto& m : modules_)
                m->objectDeactivated(o);
    }
    // A copy, because callbacks below may attach or detach children while the loop runs.
    const std::vector<Node*> children = o.node_.children();
    for (Node* child : children)
        setHierarchyActive(*child->object(), now);
}

void Engine::refreshActivation(SceneObject& o) {
    // Objects still being built are skipped; adopt marks them live and then activates them.
    if (!o.live_) return;
    setHierarchyActive(o, !o.parent() || o.parent()->activeInHierarchy());
}

void Engine::componentAdded(Component& c) {
    addLive(&c);
    // On an inactive object the component is only listed; setHierarchyActive wakes it later. The
    // activity is asked again after awake, which may have switched the object off.
    if (c.object_->activeInHierarchy()) {
        c.awoken_ = true;
        if (c.callbacks_ & kCbAwake) c.awake();
        if (c.object_->activeInHierarchy()) callEnable(c);
    }
}

void Engine::behaviourEnabledChanged(Component& c) {
    // Without the awoken_ test, switching a behaviour on before its awake would deliver onEnable
    // first. The flag is already stored, so the later activation respects it.
    if (!c.object_->activeInHierarchy() || !c.awoken_) return;
    if (c.enabled())
        callEnable(c);
    else
        callDisable(c);
}

void Engine::adopt(std::vector<std::unique_ptr<SceneObject>> objects) {
    std::vector<SceneObject*> added;
    for (auto& o : objects) {
        // The whole set is made live, listed and owned before any of it wakes, so an awake can
        // already find objects that come later in the set.
        o->live_ = true;
        added.push_back(o.get());
        for (auto& c : o->components_)
            addLive(c.get());
        objects_.push_back(std::move(o));
    }
    // Roots of the adopted set, in file order, activate their subtrees.
    const std::unordered_set<SceneObject*> inSet(added.begin(), added.end());
    for (SceneObject* o : added) {
        SceneObject* p = o->parent();
        // A parent outside the set counts as none here. Only roots are refreshed because the walk
        // goes down to the children by itself; starting at each object would visit subtrees
        // repeatedly.
        const bool isRoot = !p || !inSet.count(p);
        if (isRoot && !o->destroyRequested()) refreshActivation(*o);
    }
}

// ---------------------------------------------------------------- objects

SceneObject* Engine::createObject(const std::string& name, SceneObject* parent) {
    auto o = std::make_unique<SceneObject>(*this, name);
    SceneObject* raw = o.get();
    // Parented before adoption, so that activation already takes the parent's state into account.
    if (parent) raw->node().setParent(&parent->node(), false);
    std::vector<std::unique_ptr<SceneObject>> v;
    v.push_back(std::move(o));
    adopt(std::move(v));
    return raw;
}

void Engine::destroy(SceneObject* o, float delay) {
    if (!o) return;
    if (delay > 0) {
        // Due in scaled game time: asked for at 10 with a delay of 2, it goes in the first frame
        // whose time reaches 12. Until then the object is not marked, so look-ups still find it.
        delayedDestroys_.push_back({time_.time + delay, Ref<Object>(o)});
        return;
    }
    // The mark makes repeated requests harmless and hides the object from the find functions at
    // once, although it lives on until processDestroys.
    if (o->destroyRequested()) return;
    o->destroyRequested_ = true;
    destroyQueue_.push_back(Ref<Object>(o));
}

void Engine::destroy(Component* c, float delay) {
    if (!c) return;
    if (delay > 0) {
        delayedDestroys_.push_back({time_.time + delay, Ref<Object>(c)});
        return;
    }
    if (c->destroyRequested()) return;
    c->destroyRequested_ = true;
    destroyQueue_.push_back(Ref<Object>(c));
}

void Engine::processDestroys() {
    for (auto it = delayedDestroys_.begin(); it != delayedDestroys_.end();) {
        if (it->due <= time_.time) {
            // Fetched before the entry holding it is erased. If the target is already gone, both
            // casts give null and nothing is queued.
            Object* target = it->target.get();
            it = delayedDestroys_.erase(it);
            if (auto* o = dynamic_cast<SceneObject*>(target))
                destroy(o);
            else if (auto* c = dynamic_cast<Component*>(target))
                destroy(c);
        } else {
            ++it;
        }
    }
    // onDestroy may request more destruction; it is carried out in this same pass.
    while (!destroyQueue_.empty()) {
        std::vector<Ref<Object>> queue;
        queue.swap(destroyQueue_);
        for (auto& ref : queue) {
            Object* target = ref.get();
            if (auto* o = dynamic_cast<SceneObject*>(target)) {
                destroyNow(o);
            } else if (auto* c = dynamic_cast<Component*>(target)) {
                SceneObject* owner = c->object_;
                callDisable(*c);
                if (c->callbacks_ & kCbOnDestroy) c->onDestroy();
                for (auto& m : modules_)
                    m->componentDestroyed(*c);
                scheduler_.cancelAll(*c);
                // Nulled, not erased: a pass further up the call stack may be walking the list by
                // index, and closing the gap would make it skip an entry.
                forEachList([c](std::vector<Component*>& l) {
                    std::replace(l.begin(), l.end(), c, static_cast<Component*>(nullptr));
                });
                auto& comps = owner->components_;
                // Erasing the owning pointer frees the component, so this comes last, after its
                // callbacks, the modules, the scheduler and the lists have let go of it.
                comps.erase(std::remove_if(comps.begin(), comps.end(),
                                           [c](auto& p) { return p.get() == c; }),
                            comps.end());
                liveDirty_ = true;
            }
        }
    }
    compactLive();
}

void Engine::destroyNow(SceneObject* o) {
    if (o) destroyNow(std::vector<SceneObject*>{o});
}

// Works in stages: callbacks for every subtree first, then unlisting, then unlinking, and only
// then freeing. All callbacks thus run while every doomed object's memory is still there.
void Engine::destroyNow(const std::vector<SceneObject*>& roots) {
    std::vector<SceneObject*> doomed;
    for (SceneObject* o : roots) {
        if (!o) continue;
        teardown(o, doomed);
        o->node_.detach();
    }
    if (doomed.empty()) return;
    // One pass over the lists for all of them, not one per object: leaving a big scene stays
    // linear.
    std::unordered_set<SceneObject*> gone(doomed.begin(), doomed.end());
    forEachList([&](std::vector<Component*>& l) {
        for (Component*& c : l)
            if (c && gone.count(c->object_)) c = nullptr;
    });
    liveDirty_ = true;
    std::vector<std::unique_ptr<SceneObject>> freed;
    // Stable, because find and findWithTag return the first match in this order, and survivors
    // should not change places.
    auto keep = std::stable_partition(objects_.begin(), objects_.end(),
                                      [&](auto& p) { return !gone.count(p.get()); });
    std::move(keep, objects_.end(), std::back_inserter(freed));
    objects_.erase(keep, objects_.end());
    // The whole subtrees go: unlink them first, so no node is left pointing at a freed one and
    // no object searches its siblings on the way out.
    for (SceneObject* o : doomed) {
        o->node_.children_.clear();
        o->node_.parent_ = nullptr;
    }
    // Freed in reverse of their order in objects_, the latest added first.
    for (auto it = freed.rbegin(); it != freed.rend(); ++it)
        it->reset();
}

// Callbacks for a subtree about to go: onDisable for all, then onDestroy, children first.
void Engine::teardown(SceneObject* o, std::vector<SceneObject*>& doomed) {
    // Marked before any callback, so a destroy() on this object from inside one is ignored instead
    // of queueing it again.
    o->destroyRequested_ = true;
    doomed.push_back(o);
    const std::vector<Node*> children = o->node_.children();
    for (Node* child : children)
        teardown(child->object(), doomed);
    for (auto& c : o->components_) {
        c->destroyRequested_ = true;
        callDisable(*c);
    }
    if (!o->components_.empty())
        for (auto& m : modules_)
            m->objectDeactivated(*o);
    for (auto& c : o->components_) {
        // A component that never woke gets no onDestroy, but modules and scheduler are still told
        // to forget it.
        if (c->awoken_ && (c->callbacks_ & kCbOnDestroy)) c->onDestroy();
        for (auto& m : modules_)
            m->componentDestroyed(*c);
        scheduler_.cancelAll(*c);
    }
}

// Closing holes shifts the entries behind them, so this waits until the destruction queue is done.
// The flag spares frames without removals the scan.
void Engine::compactLive() {
    if (!liveDirty_) return;
    forEachList([](std::vector<Component*>& l) {
        l.erase(std::remove(l.begin(), l.end(), nullptr), l.end());
    });
    liveDirty_ = false;
}

SceneObject* Engine::findPath(const std::string& path) const {
    const size_t slash = path.find('/');
    // For "A/B/C" the head is "A" and "B/C" is looked up below that root; without a slash the head
    // is the whole string. If one root named "A" lacks the rest, the next of that name is tried.
    const std::string head = path.substr(0, slash);
    for (auto& o : objects_) {
        if (o->parent() || o->destroyRequested() || o->name() != head) continue;
        if (slash == std::string::npos) return o.get();
        if (Node* n = o->node().find(path.substr(slash + 1))) return n->object();
    }
    return nullptr;
}

SceneObject* Engine::find(const std::string& nameOrPath) const {
    if (nameOrPath.find('/') != std::string::npos) {
        SceneObject* o = findPath(nameOrPath);
        // Here only the first path match counts: if it is inactive the result is null. The
        // plain-name search below passes over inactive objects and matches at any depth.
        return o && o->activeInHierarchy() ? o : nullptr;
    }
    for (auto& o : objects_)
        if (!o->destroyRequested() && o->name() == nameOrPath && o->activeInHierarchy())
            return o.get();
    return nullptr;
}

SceneObject* Engine::findWithTag(const std::string& tag) const {
    for (auto& o : objects_)
        if (!o->destroyRequested() && o->tag() == tag && o->activeInHierarchy()) return o.get();
    return nullptr;
}

std::vector<SceneObject*> Engine::findAllWithTag(const std::string& tag) const {
    std::vector<SceneObject*> out;
    for (auto& o : objects_)
        if (!o->destroyRequested() && o->tag() == tag && o->activeInHierarchy())
            out.push_back(o.get());
    return out;
}

std::vector<SceneObject*> Engine::rootObjects() const {
    std::vector<SceneObject*> out;
    for (auto& o : objects_)
        if (!o->parent()) out.push_back(o.get());
    return out;
}

SceneObject* Engine::instantiate(const std::string& prefab, Vec3 position, Quat rotation,
                                 SceneObject* parent) {
    if (!scenes_) {
        Log::error("cannot instantiate '" + prefab + "': no scene library installed");
        return nullptr;
    }
    return scenes_->instantiate(prefab, position, rotation, parent);
}

void Engine::keepAcrossScenes(SceneObject* o) {
    if (!o) return;
    while (o->parent())
        o = o->parent(); // survival is for whole trees
    o->survives_ = true;
}

// ---------------------------------------------------------------- calls

bool Engine::callMethod(Component& c, const std::string& method) {
    const MethodInfo* m = c.type() ? c.type()->method(method) : nullptr;
    if (!m) {
        Log::error("no method '" + method + "' on " +
                   (c.type() ? "'" + c.type()->name() + "'" : std::string("this component")));
        return false;
    }
    m->call(c);
    return true;
}

bool Engine::sendMessage(SceneObject& o, const std::string& method) {
    bool any = false;
    // Receivers are collected before any is called, since a method may add or destroy components
    // and upset a loop over components_. Those gone or marked by the time of their turn are
    // skipped.
    std::vector<Ref<Component>> targets;
    for (auto& c : o.components_)
        if (c->type() && c->type()->method(method)) targets.push_back(Ref<Component>(c.get()));
    for (auto& ref : targets) {
        Component* c = ref.get();
        if (!c || c->destroyRequested()) continue;
        c->type()->method(method)->call(*c);
        any = true;
    }
    return any;
}

void Engine::invoke(Component& c, const std::string& method, float delay) {
    invokeEvery(c, method, delay, 0);
}

void Engine::invokeEvery(Component& c, const std::string& method, float delay, float period) {
    const MethodInfo* m = c.type() ? c.type()->method(method) : nullptr;
    if (!m) {
        Log::error("cannot schedule '" + method + "': no such method on this component");
        return;
    }
    if (!std::isfinite(delay) || !std::isfinite(period) || period < 0) {
        Log::error("cannot schedule '" + method + "': bad delay or period");
        return;
    }
    // The method is looked up once, here, and the call holds a Ref instead of a raw pointer, so it
    // does nothing if the component has gone when it falls due.
    Ref<Component> ref(&c);
    auto call = m->call;
    scheduler_.schedule(c, method, delay, period, [ref, call] {
        if (Component* target = ref.get()) call(*target);
    });
}

void Engine::cancelInvoke(Component& c, const std::string& method) {
    scheduler_.cancel(c, method);
}

void Engine::cancelInvoke(Component& c) {
    scheduler_.cancelNamed(c);
}

bool Engine::isInvoking(Component& c, const std::string& method) const {
    return scheduler_.isScheduled(c, method);
}

void Engine::after(Component& c, float delay, std::function<void()> call) {
    scheduler_.schedule(c, "", delay, 0, std::move(call));
}

void Engine::startRoutine(Component& c, Routine routine) {
    // Deactivation cancels a component's routines, so one started while inactive would escape that
    // rule.
    if (!c.isActiveAndEnabled()) {
        Log::error("a routine cannot start on an inactive component");
        return;
    }
    scheduler_.startRoutine(c, std::move(routine));
}

void Engine::openUrl(const std::string& url) {
    Log::info("open external address: " + url);
    // Without an installed opener the request is only logged.
    if (urlOpener_) urlOpener_(url);
}

} // namespace platform
