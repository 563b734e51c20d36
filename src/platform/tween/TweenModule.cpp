/*
 * Keeps tweens in a vector of reusable slots and steps them in afterLateUpdate. moveNode() and
 * fade() fill an Entry, add() gives it a slot, and the setters reach it by id. Each pass frees
 * entries whose target has died, lets advance() turn elapsed time into legs and a fraction, and
 * writes the eased value through apply(). An id pairs the slot index with a generation that
 * changes when the slot is freed, so an old id finds nothing.
 */
#include "platform/tween/TweenModule.h"

#include "platform/core/Engine.h"
#include "platform/core/Fadeable.h"
#include "platform/core/Node.h"

#include <algorithm>
#include <cmath>

namespace platform {

TweenModule::Id TweenModule::moveNode(Node& node, TweenProperty property, uint8_t axes, Vec3 to,
                                      float duration) {
    Entry e;
    e.property = property;
    e.axes = axes;
    e.node = &node;
    e.to = to;
    e.duration = duration;
    return add(std::move(e));
}

TweenModule::Id TweenModule::fade(Fadeable& target, float to, float duration) {
    Entry e;
    e.property = TweenProperty::Alpha;
    e.axes = kX;
    e.fade = &target;
    // Only a fadeable that is also an Object can be watched through a Ref; the flag tells one that
    // has died from one that was never tracked.
    if (auto* o = dynamic_cast<Object*>(&target)) {
        e.fadeOwner = o;
        e.fadeTracked = true;
    }
    e.to = Vec3(to, 0, 0);
    e.duration = duration;
    return add(std::move(e));
}

TweenModule::Id TweenModule::add(Entry e) {
    // A negative, infinite or NaN duration becomes 0, which advance() treats as a jump to the end.
    if (!std::isfinite(e.duration) || e.duration < 0) e.duration = 0;
    // Take over the axes this tween drives from any other tween of the same target and property.
    for (Entry& other : entries_) {
        if (!other.axes || other.property != e.property) continue;
        const bool same =
            e.property == TweenProperty::Alpha ? other.fade == e.fade : other.node == e.node.get();
        if (!same) continue;
        // A tween on all axes (7) that loses x (1) goes on with y and z (6). One left with no axes
        // is freed, and its completion call is dropped.
        other.axes &= static_cast<uint8_t>(~e.axes);
        if (!other.axes) free(other);
    }
    uint32_t index;
    if (!free_.empty()) {
        index = free_.back();
        free_.pop_back();
    } else {
        index = static_cast<uint32_t>(entries_.size());
        entries_.emplace_back();
    }
    // The slot's own generation must be kept: the new entry carries the default 1, which could
    // make an old id match again.
    e.generation = entries_[index].generation;
    entries_[index] = std::move(e);
    return {index, entries_[index].generation};
}

TweenModule::Entry* TweenModule::get(Id id) {
    if (!id.valid() || id.index >= entries_.size()) return nullptr;
    Entry& e = entries_[id.index];
    return e.axes && e.generation == id.generation ? &e : nullptr;
}

const TweenModule::Entry* TweenModule::get(Id id) const {
    return const_cast<TweenModule*>(this)->get(id);
}

void TweenModule::free(Entry& e) {
    // Skips 0 on wrap-around, because generation 0 marks an invalid id.
    const uint32_t gen = e.generation + 1 == 0 ? 1 : e.generation + 1;
    e = Entry();
    e.generation = gen;
    free_.push_back(static_cast<uint32_t>(&e - entries_.data()));
}

void TweenModule::setEase(Id id, Ease c) {
    if (Entry* e = get(id)) e->curve = c;
}

void TweenModule::setDelay(Id id, float seconds) {
    if (Entry* e = get(id)) e->delay = std::isfinite(seconds) ? std::max(seconds, 0.0f) : 0.0f;
}

void TweenModule::setLoops(Id id, int count, LoopType type) {
    if (Entry* e = get(id)) {
        // Any negative count means endless, and 0 is raised to one play.
        e->loops = count < 0 ? -1 : std::max(count, 1);
        e->loopType = type;
    }
}

void TweenModule::setOnComplete(Id id, std::function<void()> fn) {
    if (Entry* e = get(id)) e->onComplete = std::move(fn);
}

void TweenModule::setUnscaled(Id id, bool unscaled) {
    if (Entry* e = get(id)) e->unscaled = unscaled;
}

void TweenModule::cancel(Id id) {
    if (Entry* e = get(id)) free(*e);
}

bool TweenModule::running(Id id) const {
    return get(id) != nullptr;
}

int TweenModule::count() const {
    return static_cast<int>(
        std::count_if(entries_.begin(), entries_.end(), [](const Entry& e) { return e.axes; }));
}

bool TweenModule::alive(const Entry& e) const {
    // An untracked fadeable gives no sign of its death, so it counts as alive.
    if (e.property == TweenProperty::Alpha) return !e.fadeTracked || e.fadeOwner;
    return static_cast<bool>(e.node);
}

Vec3 TweenModule::current(const Entry& e) const {
    switch (e.property) {
    case TweenProperty::Position:
        return e.node->position();
    case TweenProperty::Scale:
        return e.node->localScale();
    case TweenProperty::Alpha:
        return Vec3(e.fade->alpha(), 0, 0);
    }
    return Vec3(0);
}

void TweenModule::apply(Entry& e, Vec3 value) {
    // Starts from the target's present value, so axes this tween does not drive keep what other
    // code or tweens gave them.
    Vec3 v = current(e);
    for (int i = 0; i < 3; ++i)
        if (e.axes & (1u << i)) v[i] = value[i];
    switch (e.property) {
    case TweenProperty::Position:
        e.node->setPosition(v);
        break;
    case TweenProperty::Scale:
        e.node->setLocalScale(v);
        break;
    case TweenProperty::Alpha:
        e.fade->setAlpha(v.x);
        break;
    }
}

bool TweenModule::advance(Entry& e, float dt) {
    if (e.delay > 0) {
        e.delay -= dt;
        if (e.delay > 0) return false;
        // With 0.1 s of delay left and a 0.3 s step, the tween itself advances 0.2 s.
        dt = -e.delay; // the rest of this frame after the delay ran out
        e.delay = 0;
    }
    if (!e.started) {
        e.from = current(e); // the start is where the target is when the tween begins
        e.started = true;
    }
    const int legsPerCycle = e.loopType == LoopType::PingPong ? 2 : 1;
    const int totalLegs = e.loops < 0 ? -1 : e.loops * legsPerCycle;
    e.elapsed += dt;
    if (e.duration <= 0) {
        // A finite one has all its legs done and finishes in this step.
        e.leg = totalLegs < 0 ? 0 : totalLegs; // an endless zero-length tween just sits at its end
        e.elapsed = 0;
    }
    // One long step may finish several legs: with a duration of 0.5 and 1.2 elapsed, two legs are
    // counted and 0.2 carries over, so looping does not drift.
    while (e.duration > 0 && e.elapsed >= e.duration && (totalLegs < 0 || e.leg < totalLegs)) {
        e.elapsed -= e.duration;
        ++e.leg;
    }
    if (totalLegs >= 0 && e.leg >= totalLegs) {
        // Exactly on the end value: the target of the last leg.
        const bool endsBack = e.loopType == LoopType::PingPong;
        apply(e, endsBack ? e.from : e.to);
        return true;
    }
    const bool back = e.loopType == LoopType::PingPong && (e.leg % 2 == 1);
    const float u = e.duration > 0 ? e.elapsed / e.duration : 1.0f;
    // The way back mirrors the fraction before easing, so it retraces the same curve: a quarter
    // into the return gives ease(0.75).
    const float f = ease(e.curve, back ? 1 - u : u);
    apply(e, e.from + (e.to - e.from) * f);
    return false;
}

void TweenModule::afterLateUpdate(Engine& engine, float dt) {
    const float unscaledDt = engine.time().unscaledDeltaTime;
    std::vector<std::function<void()>> done;
    const size_t n = entries_.size();
    for (size_t i = 0; i < n; ++i) {
        Entry& e = entries_[i];
        if (!e.axes) continue;
        if (!alive(e)) {
            free(e); // the target is gone: the tween dies quietly
            continue;
        }
        if (advance(e, e.unscaled ? unscaledDt : dt)) {
            // Moved out first because free() resets the entry. The calls wait until the loop is
            // over, as a new tween may grow entries_ and leave the reference e dangling.
            if (e.onComplete) done.push_back(std::move(e.onComplete));
            free(e);
        }
    }
    // After the pass: a completion call may start new tweens.
    for (auto& fn : done)
        fn();
}

} // namespace platform
