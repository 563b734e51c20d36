/*
 * Runs a state machine in which named parameters decide when to move between states, and the
 * current state's clip poses the object's nodes. Values of every parameter type are kept as floats
 * in one array, in the order of the controller's parameters. Game code sets them between frames;
 * advance() then moves time on, takes at most one transition, poses the nodes and last of all
 * calls the components that listen for it. bind() starts all this over for the current controller.
 */
#include "platform/anim/Animator.h"

#include "platform/anim/AnimModule.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/TypeInfo.h"

#include <algorithm>
#include <cmath>

namespace platform {

using Type = AnimatorController::ParamType;
using Test = AnimatorController::Test;

void Animator::describe(TypeInfo<Animator>& t) {
    t.CC_FIELD(Animator, controller).CC_FIELD(Animator, speed).CC_FIELD(Animator, decorative);
}

void Animator::onEnable() {
    if (AnimModule* m = AnimModule::of(engine())) m->add(this);
}

void Animator::bind() {
    const AnimatorController* c = controller.get();
    // Set before enter(), which reads the states through it. With no controller it is null and
    // state_ stays at -1, which the methods below test for.
    prepared_ = c;
    values_.clear();
    // A binding fits one clip, so none may outlive a change of controller. There is one per state,
    // even where two states share a clip.
    bound_.clear();
    state_ = -1;
    if (!c) return;
    for (const auto& p : c->parameters())
        values_.push_back(p.defaultValue);
    bound_.resize(c->states().size());
    enter(c->defaultState());
}

// Gives the parameter's index, or -1 when there is no controller, the name is unknown or the type
// differs. Setters then do nothing, and getters return false or 0.
int Animator::param(const std::string& name, Type type) const {
    const_cast<Animator*>(this)->prepare();
    const int i = prepared_ ? prepared_->parameterIndex(name) : -1;
    const bool ok = i >= 0 && prepared_->parameters()[static_cast<size_t>(i)].type == type;
    // insert() tells whether the name is new, so a bad name asked for every frame is logged the
    // first time only. Good names are not recorded.
    if (!ok && reported_.insert(name).second)
        Log::error("Animator on " + object()->name() + ": no parameter \"" + name +
                   "\" of that type");
    return ok ? i : -1;
}

void Animator::setBool(const std::string& name, bool value) {
    if (int i = param(name, Type::Bool); i >= 0) values_[static_cast<size_t>(i)] = value ? 1 : 0;
}
bool Animator::getBool(const std::string& name) const {
    const int i = param(name, Type::Bool);
    return i >= 0 && values_[static_cast<size_t>(i)] != 0;
}
void Animator::setInteger(const std::string& name, int value) {
    // A float holds whole numbers exactly up to 16777216.
    if (int i = param(name, Type::Int); i >= 0)
        values_[static_cast<size_t>(i)] = static_cast<float>(value);
}
int Animator::getInteger(const std::string& name) const {
    const int i = param(name, Type::Int);
    return i >= 0 ? static_cast<int>(values_[static_cast<size_t>(i)]) : 0;
}
void Animator::setFloat(const std::string& name, float value) {
    // A value that is not finite is ignored and the old one stays.
    if (int i = param(name, Type::Float); i >= 0 && std::isfinite(value))
        values_[static_cast<size_t>(i)] = value;
}
float Animator::getFloat(const std::string& name) const {
    const int i = param(name, Type::Float);
    return i >= 0 ? values_[static_cast<size_t>(i)] : 0.0f;
}
void Animator::setTrigger(const std::string& name) {
    // The trigger waits until a transition that tests it fires or resetTrigger() clears it.
    // Setting it twice before then counts once.
    if (int i = param(name, Type::Trigger); i >= 0) values_[static_cast<size_t>(i)] = 1;
}
void Animator::resetTrigger(const std::string& name) {
    if (int i = param(name, Type::Trigger); i >= 0) values_[static_cast<size_t>(i)] = 0;
}

std::string Animator::currentState() const {
    const_cast<Animator*>(this)->prepare();
    return state_ >= 0 ? prepared_->states()[static_cast<size_t>(state_)].name : "";
}

bool Animator::isTag(std::string_view tag) const {
    const_cast<Animator*>(this)->prepare();
    if (state_ < 0) return false;
    const auto& tags = prepared_->states()[static_cast<size_t>(state_)].tags;
    return std::find(tags.begin(), tags.end(), tag) != tags.end();
}

float Animator::normalizedTime() const {
    // The result counts lengths played and is not wrapped for a looping clip: 5 s into a 2 s clip
    // gives 2.5. A state without a clip gives 0.
    if (state_ < 0) return 0;
    const auto& clip = prepared_->states()[static_cast<size_t>(state_)].clip;
    return clip ? time_ / clip->length() : 0.0f;
}

bool Animator::holds(const AnimatorController::Transition& t) const {
    // A negative `from` stands for any state.
    if (t.from >= 0 && t.from != state_) return false;
    // A negative exit time means none; 0.9 keeps the transition back until nine tenths of the clip
    // have played.
    if (t.exitTime >= 0 && normalizedTime() < t.exitTime) return false;
    // All conditions must hold. A transition without conditions depends on its state and exit time
    // alone.
    for (const auto& c : t.conditions) {
        const float v = values_[static_cast<size_t>(c.param)];
        bool ok = false;
        switch (c.test) {
        case Test::IsTrue:
        case Test::TriggerSet:
            ok = v != 0;
            break;
        case Test::IsFalse:
            ok = v == 0;
            break;
        case Test::Greater:
            ok = v > c.value;
            break;
        case Test::Less:
            ok = v < c.value;
            break;
        case Test::Equals:
            ok = v == c.value;
            break;
        case Test::NotEqual:
            ok = v != c.value;
            break;
        }
        if (!ok) return false;
    }
    return true;
}

// Sets the state and its start time but poses nothing; advance() does that. The state's binding is
// kept, so coming back to it needs no new node search.
void Animator::enter(int state) {
    state_ = state;
    const auto& clip = prepared_->states()[static_cast<size_t>(state)].clip;
    // Played backwards, a state starts at its clip's end.
    time_ = speed < 0 && clip ? clip->length() : 0;
}

void Animator::advance(float dt) {
    prepare();
    if (state_ < 0) return;
    const auto& states = prepared_->states();
    // Time moves before the transitions are tested, so exit times see this frame's step. The
    // speeds multiply: dt 0.02, speed 2 and state speed 0.5 give 0.02.
    time_ += dt * speed * states[static_cast<size_t>(state_)].speed;
    for (const auto& t : prepared_->transitions()) {
        if ((t.from >= 0 && t.from != state_) || !holds(t)) continue; // most leave other states
        // The first transition that holds decides; from "any" into the current state it keeps
        // the state as it is (no restart, and no flicker between two that both hold).
        if (t.from < 0 && t.to == state_) break;
        for (const auto& c : t.conditions) // a trigger is used up by the transition it fires
            if (c.test == Test::TriggerSet) values_[static_cast<size_t>(c.param)] = 0;
        // A transition whose source and target are both the current state restarts it, unlike one
        // from "any". Time left over from the old state is not carried into the new one.
        enter(t.to);
        break;
    }
    // Looked up again because a transition may have changed state_; the new state is posed in this
    // same frame.
    const auto& st = states[static_cast<size_t>(state_)];
    if (st.clip) {
        // Inside a state machine a clip that does not loop holds its last frame.
        const WrapMode mode = st.clip->wrap() == WrapMode::Loop ? WrapMode::Loop : WrapMode::Hold;
        const float t = AnimationClip::wrapTime(mode, time_, st.clip->length()).time;
        // Keeps a held clip's time inside the clip. Otherwise a 1 s clip held for 10 s would, once
        // its speed turned negative, stand still for 9 s before moving back.
        if (mode == WrapMode::Hold) time_ = t;
        auto& bound = bound_[static_cast<size_t>(state_)];
        if (decorative && engine().nothingDrawn())
            st.clip->bind(node(), bound); // a missing node is reported all the same
        else
            st.clip->apply(node(), t, bound);
    }
    // Comes after posing, so a callback finds the nodes as this frame leaves them. It also runs
    // for a state without a clip, but not without a controller.
    for (const auto& c : object()->components())
        if ((c->callbacks() & kCbAnimatorMove) && c->isActiveAndEnabled()) c->onAnimatorMove();
}

} // namespace platform
