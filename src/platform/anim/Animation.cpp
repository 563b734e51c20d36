/*
 * Plays clips from a set keyed by name. The set is gathered from the clip fields on awake and
 * enable, and again when state() is asked for a name it lacks. play() marks one state as playing
 * and poses it at once; advance() then moves its time on, wraps it and poses again until the clip
 * runs out. states_ owns the entries and order_ points into it, which holds because a map's nodes
 * do not move when others are added.
 */
#include "platform/anim/Animation.h"

#include "platform/anim/AnimModule.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/TypeInfo.h"

#include <algorithm>

namespace platform {

namespace {

// What Resources::lower does to a clip name's letters, in the C locale the game runs in.
unsigned char fold(char c) {
    return static_cast<unsigned char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
}

} // namespace

bool Animation::NoCaseLess::operator()(std::string_view a, std::string_view b) const {
    const size_t n = std::min(a.size(), b.size());
    // The first letters that differ decide, otherwise the shorter name comes first: "Run" equals
    // "run", and "run" sorts before "runFast".
    for (size_t i = 0; i < n; ++i)
        if (fold(a[i]) != fold(b[i])) return fold(a[i]) < fold(b[i]);
    return a.size() < b.size();
}

void Animation::describe(TypeInfo<Animation>& t) {
    t.CC_FIELD(Animation, clips)
        .CC_FIELD(Animation, clip)
        .CC_FIELD(Animation, playAutomatically)
        .CC_FIELD(Animation, decorative)
        .method("Stop", static_cast<void (Animation::*)()>(&Animation::stop));
}

void Animation::collect() {
    // Clip lists may be filled after the component was added: pick up any new ones.
    auto addClip = [this](const Asset<AnimationClip>& a) {
        if (!a) return;
        // An entry that exists keeps its clip, time and speed, so gathering again does not disturb
        // a running clip. Of two clips whose names differ only in case, the first one gathered
        // stays.
        AnimationState& s = states_[Resources::lower(a->name())];
        if (!s.clip) s.clip = a.shared();
    };
    for (const auto& a : clips)
        addClip(a);
    addClip(clip);
    // Entries are only added, so a different count is enough to show that order_ is out of date.
    if (order_.size() != states_.size()) {
        order_.clear();
        for (auto& entry : states_)
            order_.push_back(&entry);
    }
}

void Animation::awake() {
    collect();
}

void Animation::onEnable() {
    collect();
    if (AnimModule* m = AnimModule::of(engine())) m->add(this);
    // play() leaves a clip still marked as playing where it was, so enabling the component again
    // resumes it.
    if (playAutomatically && clip) play(clip->name());
}

AnimationState* Animation::state(const std::string& name) {
    auto it = states_.find(std::string_view(name));
    if (it == states_.end()) {
        collect();
        it = states_.find(std::string_view(name));
    }
    return it == states_.end() ? nullptr : &it->second;
}

// Unlike state(), this does not gather new clips, so speed() gives 0 for a clip not gathered yet.
const AnimationState* Animation::find(const std::string& name) const {
    auto it = states_.find(std::string_view(name));
    return it == states_.end() ? nullptr : &it->second;
}

bool Animation::play(const std::string& name) {
    AnimationState* s = state(name);
    if (!s) {
        Log::error("Animation on " + object()->name() + ": no clip \"" + name + "\"");
        return false;
    }
    if (s->playing) return true;
    for (auto& [key, other] : states_)
        other.playing = false;
    s->playing = true;
    // Played backwards, a clip starts at its end: length 2 and speed -1 start at 2 and count down.
    s->time = s->speed < 0 ? s->clip->length() : 0;
    // Posed here so that the nodes do not keep the old pose until the next advance().
    pose(*s, AnimationClip::wrapTime(s->clip->wrap(), s->time, s->clip->length()).time);
    return true;
}

bool Animation::isPlaying(std::string_view name) const {
    // Asked every frame of a few clips, mostly none playing: those that play are looked at
    // first, and their names only then.
    for (const auto* entry : order_)
        if (entry->second.playing && entry->first.size() == name.size() &&
            std::equal(name.begin(), name.end(), entry->first.begin(),
                       [](char a, char b) { return fold(a) == fold(b); }))
            return true;
    return false;
}

bool Animation::isPlaying() const {
    for (const auto* entry : order_)
        if (entry->second.playing) return true;
    return false;
}

// Only the flags are cleared: the nodes keep their last pose, and play() later starts the clip
// afresh.
void Animation::stop() {
    for (auto& [key, s] : states_)
        s.playing = false;
}

void Animation::stop(const std::string& name) {
    if (AnimationState* s = state(name)) s->playing = false;
}

void Animation::setSpeed(const std::string& name, float speed) {
    // A speed that is not finite would spoil the time for good, so it becomes 0, which freezes the
    // clip while it still counts as playing.
    if (AnimationState* s = state(name))
        s->speed = std::isfinite(speed) ? speed : 0.0f;
    else
        Log::error("Animation on " + object()->name() + ": no clip \"" + name + "\"");
}

float Animation::speed(const std::string& name) const {
    const AnimationState* s = find(name);
    return s ? s->speed : 0.0f;
}

void Animation::pose(AnimationState& s, float time) {
    if (decorative && engine().nothingDrawn())
        s.clip->bind(node(), s.bound); // a missing node is reported all the same
    else
        s.clip->apply(node(), time, s.bound);
}

void Animation::advance(float dt) {
    for (auto* entry : order_) {
        AnimationState& s = entry->second;
        if (!s.playing) continue;
        // The stored time is not wrapped: for a looping clip it keeps growing, and only the pose
        // uses the wrapped value.
        s.time += dt * s.speed;
        const auto w = AnimationClip::wrapTime(s.clip->wrap(), s.time, s.clip->length());
        // Posed before the flag is cleared, because a once clip that has run out wraps to 0 and
        // this puts it back on its first frame: length 1 and time 1.02 give time 0, not playing.
        pose(s, w.time);
        if (!w.playing) s.playing = false;
    }
}

} // namespace platform
