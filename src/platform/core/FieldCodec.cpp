/*
 * Turns the less simple scene values (colours, curves, listeners) into C++ values and writes
 * curves and listeners back, and holds the helpers the codec templates in the header share. A read
 * returns an error text for the caller to report, and the numeric ones fill local buffers first,
 * so a refused colour or curve leaves the field as it was. A listener is read in two stages: its
 * component type and method are checked at once against the type registry, while its target is
 * filled in by a callback handed to the load context. invokeListeners later uses those three parts
 * to make the calls.
 */
#include "platform/core/FieldCodec.h"

#include "platform/core/Log.h"
#include "platform/core/TypeInfo.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cxxabi.h>

namespace platform {
namespace {

// Curves in the game are speeds, torques and gear ratios of some thousands at most.
constexpr float kMaxCurveNumber = 1e6f;

} // namespace

// The result carries its own article, so callers can append it straight after "got ". Signed and
// unsigned integers share one wording, because the JSON library's distinction means nothing to
// someone writing a scene.
std::string jsonTypeName(const Json& j) {
    switch (j.type()) {
    case Json::value_t::null:
        return "null";
    case Json::value_t::boolean:
        return "a boolean";
    case Json::value_t::string:
        return "a text";
    case Json::value_t::array:
        return "an array";
    case Json::value_t::object:
        return "an object";
    case Json::value_t::number_float:
        return "a real number";
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned:
        return "an integer";
    default:
        return "a value of another kind";
    }
}

// The length must match n exactly. On an error out may already be partly written: for [1, "x"]
// with n = 2, out[0] is 1 when the text is refused. Callers therefore pass a scratch buffer, not
// the field itself.
std::string readFloats(const Json& j, float* out, int n) {
    if (!j.is_array() || j.size() != static_cast<size_t>(n))
        return "expected an array of " + std::to_string(n) + " numbers, got " + jsonTypeName(j);
    for (int i = 0; i < n; ++i) {
        if (!j[i].is_number()) return "expected numbers, got " + jsonTypeName(j[i]);
        const double d = j[i].get<double>();
        // Checked while still a double, because a value such as 1e39 does not fit a float and must
        // not reach the cast below.
        if (!std::isfinite(d) || std::abs(d) > 3.0e38) return "number out of range";
        out[i] = static_cast<float>(d);
    }
    return "";
}

void logMissingResource(const std::string& where, const std::string& name,
                        const std::string& error) {
    Log::error((where.empty() ? "" : where + ": ") + "resource '" + name + "' not found: " + error);
}

// A component is written as its object's path plus "#" and its type name, for example
// "HUD/inGame#Button". Null falls through both casts and gives an empty path.
std::string objectPathOf(const Object* o) {
    if (auto* so = dynamic_cast<const SceneObject*>(o)) return so->path();
    if (auto* c = dynamic_cast<const Component*>(o)) {
        std::string p = c->object() ? c->object()->path() : "";
        if (c->type()) p += "#" + c->type()->name();
        return p;
    }
    return "";
}

std::string FieldCodec<Color>::read(Color& c, const Json& j, LoadContext&) {
    if (j.is_string()) {
        const std::string s = j.get<std::string>();
        // Alpha starts at 255, so the six-digit form is opaque. The size tests are needed because
        // sscanf accepts fewer digits per pair and ignores trailing characters. "#ff8000" gives
        // 255, 128, 0 and so about (1, 0.502, 0, 1).
        unsigned r = 0, g = 0, b = 0, a = 255;
        const bool ok =
            (s.size() == 7 && std::sscanf(s.c_str(), "#%2x%2x%2x", &r, &g, &b) == 3) ||
            (s.size() == 9 && std::sscanf(s.c_str(), "#%2x%2x%2x%2x", &r, &g, &b, &a) == 4);
        if (!ok) return "expected a colour \"#rrggbb\" or \"#rrggbbaa\", got \"" + s + "\"";
        c = {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f};
        return "";
    }
    // The fourth entry stays 1 when only three numbers are given, so [0.2, 0.4, 0.6] is opaque.
    // Array values are not clamped to 0..1.
    float f[4] = {1, 1, 1, 1};
    if (j.is_array() && j.size() == 3) {
        if (auto e = readFloats(j, f, 3); !e.empty()) return e;
    } else if (auto e = readFloats(j, f, 4); !e.empty()) {
        return "expected a colour [r, g, b] or [r, g, b, a]";
    }
    c = {f[0], f[1], f[2], f[3]};
    return "";
}

std::string FieldCodec<Curve>::read(Curve& c, const Json& j, LoadContext&) {
    if (!j.is_array()) return "expected an array of keys [time, value(, in, out)]";
    std::vector<Keyframe> keys;
    std::vector<bool> hasTangents;
    for (const auto& k : j) {
        float f[4] = {};
        const bool four = k.is_array() && k.size() == 4;
        // Anything but a four-number key is read as a pair, so a key of three numbers is refused
        // by the length check in readFloats.
        if (auto e = readFloats(k, f, four ? 4 : 2); !e.empty()) return "curve key: " + e;
        // The slopes between keys, and whatever a curve's value multiplies, must stay finite.
        for (float x : f)
            if (std::fabs(x) > kMaxCurveNumber)
                return "curve key: " + std::to_string(x) + " is beyond ±1e6";
        keys.push_back({f[0], f[1], f[2], f[3]});
        hasTangents.push_back(four);
    }
    // Keys without tangents get the slope through their neighbours.
    for (size_t i = 0; i < keys.size(); ++i) {
        if (hasTangents[i]) continue;
        // An end key stands in for its own missing neighbour, which makes its slope one-sided. For
        // keys (0, 0), (1, 2), (3, 3) the slopes are 2/1 = 2, 3/3 = 1 and 1/2 = 0.5. A lone key,
        // or neighbours at the same time, would divide by zero and gets 0 instead.
        const Keyframe& a = keys[i > 0 ? i - 1 : i];
        const Keyframe& b = keys[i + 1 < keys.size() ? i + 1 : i];
        const float slope = b.time != a.time ? (b.value - a.value) / (b.time - a.time) : 0;
        keys[i].inTangent = keys[i].outTangent = slope;
    }
    // The curve is replaced only here, after every key has passed.
    c.setKeys(std::move(keys));
    return "";
}

// Writes all four numbers for each key, so tangents worked out on reading come back as explicit
// ones and are not computed again.
Json FieldCodec<Curve>::write(const Curve& c) {
    Json a = Json::array();
    for (const auto& k : c.keys())
        a.push_back({k.time, k.value, k.inTangent, k.outTangent});
    return a;
}

std::string FieldCodec<Listener>::read(Listener& v, const Json& j, LoadContext& ctx) {
    if (!j.is_object() || !j.contains("target") || !j.contains("component") ||
        !j.contains("method") || !j["target"].is_string() || !j["component"].is_string() ||
        !j["method"].is_string())
        return R"(expected {"target": path, "component": type, "method": name})";
    v.component = j["component"].get<std::string>();
    v.method = j["method"].get<std::string>();
    const TypeInfoBase* type = ctx.engine().types().find(v.component);
    if (!type) return "unknown component type '" + v.component + "'";
    if (!type->method(v.method))
        return "component type '" + v.component + "' has no method '" + v.method + "'";
    // The callback keeps this address, so the listener must not move or be destroyed before it has
    // run. Until then the target keeps its old value.
    Listener* slot = &v;
    ctx.deferReference(j["target"].get<std::string>(),
                       [slot](SceneObject& target, const std::string&) -> std::string {
                           if (!target.getComponentByTypeName(slot->component))
                               return "object '" + target.path() + "' has no component '" +
                                      slot->component + "'";
                           // Only the object is kept. The component was looked up just to report a
                           // bad scene at load; invokeListeners finds it again by name for each
                           // call.
                           slot->target = Ref<SceneObject>(&target);
                           return "";
                       });
    return "";
}

Json FieldCodec<Listener>::write(const Listener& v) {
    return {{"target", v.target ? Json(v.target->path()) : Json(nullptr)},
            {"component", v.component},
            {"method", v.method}};
}

void invokeListeners(const ListenerList& listeners) {
    // Copy: a listener may switch scenes or destroy the list's owner.
    const ListenerList copy = listeners;
    for (const Listener& l : copy) {
        // Asked afresh on each turn, since an earlier listener may have destroyed this one's
        // target. A target that has lost the component is skipped silently.
        SceneObject* target = l.target.get();
        if (!target) continue;
        if (Component* c = target->getComponentByTypeName(l.component))
            target->engine().callMethod(*c, l.method);
    }
}

std::string shortTypeName(const std::type_info& t) {
    int status = 0;
    char* d = abi::__cxa_demangle(t.name(), nullptr, nullptr, &status);
    // Falls back to the raw type name when demangling fails. The text is copied into the string,
    // so the buffer, which the ABI function allocates with malloc, can be freed next; freeing null
    // is harmless.
    std::string name = status == 0 && d ? d : t.name();
    std::free(d);
    const size_t colon = name.rfind("::");
    return colon == std::string::npos ? name : name.substr(colon + 2);
}

} // namespace platform
