#pragma once

#include "platform/anim/AnimationClip.h"

#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace platform {

class Resources;

// A state machine of clips: parameters, states (a clip, a speed, tags) and transitions with
// conditions and exit times. Shared by every animator that uses it; the values live in each.
class AnimatorController {
public:
    // A state's speed beyond this, either way (the game's run 0.5 to 2), only makes its clip
    // time endless.
    static constexpr float kMaxStateSpeed = 100;
    enum class ParamType { Bool, Int, Float, Trigger };
    struct Parameter {
        std::string name;
        ParamType type;
        float defaultValue = 0; // bools and triggers: 0 or 1
    };
    enum class Test { IsTrue, IsFalse, Greater, Less, Equals, NotEqual, TriggerSet };
    struct Condition {
        int param;
        Test test;
        float value = 0;
    };
    struct State {
        std::string name;
        std::shared_ptr<AnimationClip> clip; // may be null: a state that poses nothing
        float speed = 1;
        std::vector<std::string> tags;
    };
    struct Transition {
        int from; // -1: from any state
        int to;
        std::vector<Condition> conditions;
        float exitTime = -1; // normalised time of `from` it waits for; -1: none
    };

    // Null, with `error` set, when the JSON is not a valid controller. Clips are loaded
    // through `resources`.
    static std::shared_ptr<AnimatorController> fromJson(const std::string& name,
                                                        const nlohmann::json& j,
                                                        Resources& resources, std::string& error);

    const std::string& name() const { return name_; }
    const std::vector<Parameter>& parameters() const { return parameters_; }
    const std::vector<State>& states() const { return states_; }
    const std::vector<Transition>& transitions() const { return transitions_; }
    int defaultState() const { return defaultState_; }
    int parameterIndex(const std::string& name) const;
    int stateIndex(const std::string& name) const;

private:
    std::string readCondition(const nlohmann::json& j, Condition& out) const;
    std::string name_;
    std::vector<Parameter> parameters_;
    std::vector<State> states_;
    std::vector<Transition> transitions_;
    int defaultState_ = 0;
};

} // namespace platform
