/*
 * Front end of the tween module: the free functions look up the engine's TweenModule, have it
 * create an entry and wrap the returned id in a Tween. The handle holds no settings itself; its
 * setters pass the id on to the module, which ignores an id that is no longer current, and return
 * the handle for chaining. With no module or no target, an error is logged and the empty handle
 * that comes back ignores further calls.
 */
#include "platform/tween/Tween.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"

namespace platform {

Tween& Tween::setEase(Ease curve) {
    if (module_) module_->setEase(id_, curve);
    return *this;
}

Tween& Tween::setDelay(float seconds) {
    if (module_) module_->setDelay(id_, seconds);
    return *this;
}

Tween& Tween::setLoops(int count, LoopType type) {
    if (module_) module_->setLoops(id_, count, type);
    return *this;
}

Tween& Tween::onComplete(std::function<void()> fn) {
    if (module_) module_->setOnComplete(id_, std::move(fn));
    return *this;
}

Tween& Tween::setUnscaled(bool unscaled) {
    if (module_) module_->setUnscaled(id_, unscaled);
    return *this;
}

void Tween::cancel() {
    if (module_) module_->cancel(id_);
}

// Also true while the tween is still waiting out its delay, since its entry already exists.
bool Tween::isRunning() const {
    return module_ && module_->running(id_);
}

TweenTarget::TweenTarget(SceneObject& o) : node(&o.node()) {}
// A null object becomes a null node, which start() reports instead of it being dereferenced here.
TweenTarget::TweenTarget(SceneObject* o) : node(o ? &o->node() : nullptr) {}

namespace tween {

namespace {

Tween start(Engine& engine, TweenTarget target, TweenProperty property, uint8_t axes, Vec3 to,
            float duration) {
    TweenModule* m = engine.module<TweenModule>();
    if (!m) {
        Log::error("Tween: the tween module is not installed");
        return {};
    }
    if (!target.node) {
        Log::error("Tween: no target to tween");
        return {};
    }
    // Nothing moves yet: the entry is first stepped in afterLateUpdate, so settings chained onto
    // the returned handle before then apply from the first step.
    return {m, m->moveNode(*target.node, property, axes, to, duration)};
}

using A = TweenModule::Axis;

} // namespace

Tween moveTo(Engine& e, TweenTarget t, Vec3 to, float d) {
    return start(e, t, TweenProperty::Position, A::kAll, to, d);
}
// The zeros for y and z are only fillers; the axis mask keeps them from being written to the node.
Tween moveX(Engine& e, TweenTarget t, float x, float d) {
    return start(e, t, TweenProperty::Position, A::kX, {x, 0, 0}, d);
}
Tween moveY(Engine& e, TweenTarget t, float y, float d) {
    return start(e, t, TweenProperty::Position, A::kY, {0, y, 0}, d);
}
Tween moveZ(Engine& e, TweenTarget t, float z, float d) {
    return start(e, t, TweenProperty::Position, A::kZ, {0, 0, z}, d);
}
Tween moveXY(Engine& e, TweenTarget t, Vec2 to, float d) {
    return start(e, t, TweenProperty::Position, A::kX | A::kY, {to.x, to.y, 0}, d);
}
Tween scaleTo(Engine& e, TweenTarget t, Vec3 to, float d) {
    return start(e, t, TweenProperty::Scale, A::kAll, to, d);
}
Tween scaleX(Engine& e, TweenTarget t, float x, float d) {
    return start(e, t, TweenProperty::Scale, A::kX, {x, 0, 0}, d);
}
Tween scaleY(Engine& e, TweenTarget t, float y, float d) {
    return start(e, t, TweenProperty::Scale, A::kY, {0, y, 0}, d);
}
Tween scaleXY(Engine& e, TweenTarget t, Vec2 to, float d) {
    return start(e, t, TweenProperty::Scale, A::kX | A::kY, {to.x, to.y, 0}, d);
}

// Does not go through start(), which needs a node; the target is a reference, so only the module
// can be missing.
Tween fadeTo(Engine& engine, Fadeable& target, float alpha, float duration) {
    TweenModule* m = engine.module<TweenModule>();
    if (!m) {
        Log::error("Tween: the tween module is not installed");
        return {};
    }
    return {m, m->fade(target, alpha, duration)};
}

} // namespace tween

} // namespace platform
