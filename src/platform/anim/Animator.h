#pragma once

#include "platform/anim/AnimatorController.h"
#include "platform/core/Component.h"
#include "platform/core/Resources.h"

#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

template <class T> class TypeInfo;

// Runs an animation controller on this object's node tree. Each frame it advances the current
// state's clip by dt × speed × the state's speed, takes the first transition whose conditions
// hold (and whose exit time has passed), poses the nodes, then calls onAnimatorMove on the
// object's behaviours.
class Animator : public Behaviour {
public:
    Asset<AnimatorController> controller;
    float speed = 1; // negative plays the clips backwards
    // Its clips move only what is drawn (no collider, nothing game code reads): in a run that
    // draws nothing the states still play, change and call onAnimatorMove, but pose nothing.
    bool decorative = false;

    void setBool(const std::string& name, bool value);
    bool getBool(const std::string& name) const;
    void setInteger(const std::string& name, int value);
    int getInteger(const std::string& name) const;
    void setFloat(const std::string& name, float value);
    float getFloat(const std::string& name) const;
    void setTrigger(const std::string& name);
    void resetTrigger(const std::string& name);

    // The current state: its name, whether it carries a tag, and its clip's normalised time.
    std::string currentState() const;
    bool isTag(std::string_view tag) const;
    float normalizedTime() const;

    void advance(float dt); // called by the animation module

    void onEnable() override;
    static void describe(TypeInfo<Animator>& t);

private:
    // Asked several times a frame: only a changed controller does any work.
    void prepare() {
        if (controller.get() != prepared_) bind();
    }
    void bind(); // takes the controller's parameters and enters its default state
    int param(const std::string& name, AnimatorController::ParamType type) const;
    bool holds(const AnimatorController::Transition& t) const;
    void enter(int state);

    const AnimatorController* prepared_ = nullptr;
    std::vector<float> values_;
    int state_ = -1;
    float time_ = 0;                            // seconds into the current state's clip
    std::vector<AnimationClip::Binding> bound_; // per state
    mutable std::set<std::string> reported_;    // unknown parameter names, logged once
};

} // namespace platform
