/*
 * Builds a state machine of animation clips from parsed JSON, turning each parameter and state
 * name into an index. fromJson works in a fixed order, parameters, states, default state, then
 * transitions, because later parts look up names that earlier parts stored. The first problem
 * found fills the error text and returns null, so a half-built controller never reaches the
 * caller. Clips are fetched on the way, through the resources passed in.
 */
#include "platform/anim/AnimatorController.h"

#include "platform/core/JsonFile.h"
#include "platform/core/Resources.h"

#include <cmath>

namespace platform {

int AnimatorController::parameterIndex(const std::string& name) const {
    for (size_t i = 0; i < parameters_.size(); ++i)
        if (parameters_[i].name == name) return static_cast<int>(i);
    return -1;
}

// A linear search where the first match wins: if two states share a name, transitions and the
// default state can only refer to the earlier one. -1 means no such state.
int AnimatorController::stateIndex(const std::string& name) const {
    for (size_t i = 0; i < states_.size(); ++i)
        if (states_[i].name == name) return static_cast<int>(i);
    return -1;
}

// Returns an empty string on success and otherwise the reason, to which fromJson adds the
// transition's number. The parameter's declared type decides which keys are read, so parameters_
// must be complete before the first call.
std::string AnimatorController::readCondition(const nlohmann::json& j, Condition& out) const {
    if (!j.is_object() || !j.contains("param") || !j["param"].is_string())
        return "a condition needs a \"param\"";
    const std::string p = j["param"].get<std::string>();
    out.param = parameterIndex(p);
    if (out.param < 0) return "no parameter \"" + p + "\"";
    const ParamType type = parameters_[static_cast<size_t>(out.param)].type;
    // A trigger has nothing to compare, so naming it is enough.
    if (type == ParamType::Trigger) {
        out.test = Test::TriggerSet;
        return "";
    }
    if (type == ParamType::Bool) {
        if (!j.contains("is") || !j["is"].is_boolean())
            return "bool parameter \"" + p + "\" needs \"is\": true or false";
        out.test = j["is"].get<bool>() ? Test::IsTrue : Test::IsFalse;
        return "";
    }
    // Int and float parameters share these comparisons. The first key in table order that is
    // present is used and the rest are not read, so a range such as 2 to 5 takes two conditions,
    // one with greater and one with less.
    static const std::pair<const char*, Test> ops[] = {{"greater", Test::Greater},
                                                       {"less", Test::Less},
                                                       {"equals", Test::Equals},
                                                       {"notEqual", Test::NotEqual}};
    for (auto& [key, test] : ops) {
        if (!j.contains(key)) continue;
        const auto value = floatOf(j[key]);
        if (!value) return std::string("\"") + key + "\" must be a number";
        out.test = test;
        out.value = *value;
        return "";
    }
    return "parameter \"" + p + "\" needs greater, less, equals or notEqual";
}

std::shared_ptr<AnimatorController> AnimatorController::fromJson(const std::string& name,
                                                                 const nlohmann::json& j,
                                                                 Resources& resources,
                                                                 std::string& error) {
    auto c = std::make_shared<AnimatorController>();
    c->name_ = name;
    // Refusing an empty list here is what makes index 0 a valid default state further down.
    if (!j.is_object() || !j.contains("states") || !j["states"].is_array() || j["states"].empty()) {
        error = "a controller needs a non-empty \"states\" array";
        return nullptr;
    }
    static const std::pair<const char*, ParamType> types[] = {{"bool", ParamType::Bool},
                                                              {"int", ParamType::Int},
                                                              {"float", ParamType::Float},
                                                              {"trigger", ParamType::Trigger}};
    // A missing section, or one that is not an object, counts as no parameters. The JSON library
    // keeps object keys sorted, so indices follow the names' order and not the file's.
    const nlohmann::json params = j.contains("parameters") && j["parameters"].is_object()
                                      ? j["parameters"]
                                      : nlohmann::json::object();
    for (const auto& [pname, decl] : params.items()) {
        // Two spellings are accepted: "run": "bool", or "run": {"type": "bool", "default": true}.
        // An object without a type stands for itself here, is not a string, and so is refused
        // below as an unknown type.
        const nlohmann::json typeJson =
            decl.is_object() && decl.contains("type") ? decl["type"] : decl;
        Parameter p{pname, ParamType::Bool, 0};
        bool known = false;
        for (auto& [tname, t] : types)
            if (typeJson.is_string() && typeJson.get<std::string>() == tname) {
                p.type = t;
                known = true;
            }
        if (!known) {
            error = "parameter \"" + pname + "\": type must be bool, int, float or trigger";
            return nullptr;
        }
        if (decl.is_object() && decl.contains("default")) {
            const auto& d = decl["default"];
            // Every default is kept as a float, so true becomes 1 and false 0.
            if (d.is_boolean())
                p.defaultValue = d.get<bool>() ? 1.0f : 0.0f;
            else if (const auto v = floatOf(d))
                p.defaultValue = *v;
            else {
                error = "parameter \"" + pname + "\": default must be true, false or a number";
                return nullptr;
            }
        }
        c->parameters_.push_back(p);
    }
    for (const auto& s : j["states"]) {
        if (!s.is_object() || !s.contains("name") || !s["name"].is_string()) {
            error = "every state needs a \"name\"";
            return nullptr;
        }
        State st;
        st.name = s["name"].get<std::string>();
        // The clip is optional; without one the pointer stays null.
        if (s.contains("clip")) {
            // A broken clip is an error of this controller, which names both.
            if (!s["clip"].is_string()) {
                error = "state \"" + st.name + "\": clip must be a name";
                return nullptr;
            }
            const std::string clip = s["clip"].get<std::string>();
            bool first = false;
            st.clip = resources.tryLoad<AnimationClip>(clip, error, first);
            if (!st.clip) {
                // The right side is built before the assignment, so the loader's own message
                // survives at the end of the new one.
                error = "state \"" + st.name + "\": clip '" + clip + "': " + error;
                return nullptr;
            }
        }
        if (s.contains("speed")) {
            const auto speed = floatOf(s["speed"]);
            // The limit itself is allowed in both directions: -100 and 100 pass, 100.5 does not.
            if (!speed || std::fabs(*speed) > kMaxStateSpeed) {
                error = "state \"" + st.name + "\": speed must be a number from -" +
                        std::to_string(static_cast<int>(kMaxStateSpeed)) + " to " +
                        std::to_string(static_cast<int>(kMaxStateSpeed));
                return nullptr;
            }
            st.speed = *speed;
        }
        // Tags are read leniently: a value that is not an array, or an entry that is not a string,
        // is skipped without an error.
        if (s.contains("tags") && s["tags"].is_array())
            for (const auto& t : s["tags"])
                if (t.is_string()) st.tags.push_back(t.get<std::string>());
        c->states_.push_back(std::move(st));
    }
    // Without this key defaultState_ keeps its initial 0, the first state in the file.
    if (j.contains("default")) {
        if (!j["default"].is_string()) {
            error = "the default state is not one of the states";
            return nullptr;
        }
        c->defaultState_ = c->stateIndex(j.value("default", std::string()));
        if (c->defaultState_ < 0) {
            error = "the default state is not one of the states";
            return nullptr;
        }
    }
    const nlohmann::json transitions = j.contains("transitions") && j["transitions"].is_array()
                                           ? j["transitions"]
                                           : nlohmann::json::array();
    for (size_t i = 0; i < transitions.size(); ++i) {
        const auto& t = transitions[i];
        const std::string where = "transition " + std::to_string(i) + ": ";
        if (!t.is_object()) {
            error = where + "not an object";
            return nullptr;
        }
        Transition tr{};
        // Types are checked first because value() throws when the key holds something other than a
        // string.
        if ((t.contains("from") && !t["from"].is_string()) ||
            (t.contains("to") && !t["to"].is_string())) {
            error = where + "\"from\" and \"to\" must name states";
            return nullptr;
        }
        const std::string from = t.value("from", std::string());
        tr.from = from == "any" ? -1 : c->stateIndex(from);
        tr.to = c->stateIndex(t.value("to", std::string()));
        // -1 in tr.from means both "any" and a failed lookup, so the text is compared again to
        // tell them apart. The target has no such wildcard.
        if ((tr.from < 0 && from != "any") || tr.to < 0) {
            error = where + "\"from\" and \"to\" must name states (\"from\" may be \"any\")";
            return nullptr;
        }
        tr.exitTime = -1;
        if (t.contains("exitTime")) {
            const auto exit = floatOf(t["exitTime"]);
            if (!exit) {
                error = where + "exitTime must be a number";
                return nullptr;
            }
            tr.exitTime = *exit;
        }
        const nlohmann::json conditions = t.contains("conditions") && t["conditions"].is_array()
                                              ? t["conditions"]
                                              : nlohmann::json::array();
        for (const auto& cj : conditions) {
            Condition cond{};
            if (auto e = c->readCondition(cj, cond); !e.empty()) {
                // Transitions count from 0, so the third one reports as: transition 2: no
                // parameter "jump".
                error = where + e;
                return nullptr;
            }
            tr.conditions.push_back(cond);
        }
        // Such a transition would have nothing to wait for. A negative exit time counts as none,
        // while 0 is a real one and is enough by itself.
        if (tr.conditions.empty() && tr.exitTime < 0) {
            error = where + "needs conditions or an exit time";
            return nullptr;
        }
        // File order is kept and matters: an animator takes the first transition that holds, so
        // earlier ones have priority.
        c->transitions_.push_back(std::move(tr));
    }
    return c;
}

} // namespace platform
