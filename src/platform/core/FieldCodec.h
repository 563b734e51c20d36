/*
 * Chooses at compile time, from a field's C++ type, how the field is read from scene JSON, written
 * back and described to a scene's author. Each FieldCodec specialisation pairs a read with a
 * write, and the one for lists calls the codec of its element type, putting the index in front of
 * any error that comes back. References and listeners cannot be completed from the JSON alone:
 * their read hands the load context a callback that holds the field's address, so fields must stay
 * in place until those callbacks have run. Enumerations need their names declared with CC_ENUM
 * before their codec is used. fieldKind follows the same types to build the descriptions.
 */
#pragma once

#include "platform/core/Engine.h"
#include "platform/core/LoadContext.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/core/Resources.h"
#include "platform/core/SceneObject.h"

#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

namespace platform {

using Json = nlohmann::json;

// Names for an enumeration used as a scene field: specialise with CC_ENUM.
template <class E> struct EnumNames { static constexpr bool defined = false; };
// Takes the enum and then {"name", value} pairs. It is variadic because the preprocessor splits at
// the commas inside the braces. It must stand in the global namespace or in platform, and ahead of
// the first use of the enum's codec or fieldKind, since a template cannot be specialised after it
// has been instantiated. When two names share a value, the first listed is the one written.
#define CC_ENUM(Type, ...)                                                                         \
    template <> struct platform::EnumNames<Type> {                                                 \
        static constexpr bool defined = true;                                                      \
        static const std::vector<std::pair<const char*, Type>>& names() {                          \
            static const std::vector<std::pair<const char*, Type>> n{__VA_ARGS__};                 \
            return n;                                                                              \
        }                                                                                          \
    };

// A button's or event's list of calls: target object, component type, method.
struct Listener {
    // The object that has the component, not the component itself, which is found by its type name
    // when the call is made. Reading fills this last, from the deferred callback.
    Ref<SceneObject> target;
    std::string component;
    std::string method;
};
using ListenerList = std::vector<Listener>;
// Calls each listener whose target still exists.
void invokeListeners(const ListenerList& listeners);

// Reads a field from scene JSON (returns an error text, "" when fine) and writes it back.
template <class V, class = void> struct FieldCodec;

std::string jsonTypeName(const Json& j);
std::string readFloats(const Json& j, float* out, int n);
std::string objectPathOf(const Object* o);
void logMissingResource(const std::string& where, const std::string& name,
                        const std::string& error);

template <> struct FieldCodec<bool> {
    static std::string read(bool& v, const Json& j, LoadContext&) {
        // Strictly a JSON boolean: 0, 1 and "true" are refused.
        if (!j.is_boolean()) return "expected true or false, got " + jsonTypeName(j);
        v = j.get<bool>();
        return "";
    }
    static Json write(bool v) { return v; }
};

template <> struct FieldCodec<int> {
    static std::string read(int& v, const Json& j, LoadContext&) {
        // A whole number written with a decimal point, such as 2.0, is a real number to the JSON
        // library and is refused.
        if (!j.is_number_integer()) return "expected an integer, got " + jsonTypeName(j);
        // Read into 64 bits first, so that 3000000000 is reported as out of range instead of being
        // changed by the narrowing cast.
        const auto x = j.get<int64_t>();
        if (x < std::numeric_limits<int>::min() || x > std::numeric_limits<int>::max())
            return "integer out of range";
        v = static_cast<int>(x);
        return "";
    }
    static Json write(int v) { return v; }
};

template <> struct FieldCodec<float> {
    static std::string read(float& v, const Json& j, LoadContext&) {
        // Integers pass too, so a scene may say 2 for 2.0. The range is tested as a double, before
        // the cast could overflow.
        if (!j.is_number()) return "expected a number, got " + jsonTypeName(j);
        const double d = j.get<double>();
        if (!std::isfinite(d) || std::abs(d) > 3.0e38) return "number out of range";
        v = static_cast<float>(d);
        return "";
    }
    // JSON has no way to write infinity or NaN, so these become null.
    static Json write(float v) { return std::isfinite(v) ? Json(v) : Json(nullptr); }
};

template <> struct FieldCodec<std::string> {
    static std::string read(std::string& v, const Json& j, LoadContext&) {
        if (!j.is_string()) return "expected a text, got " + jsonTypeName(j);
        v = j.get<std::string>();
        return "";
    }
    static Json write(const std::string& v) { return v; }
};

// Shared by the three vector types, with the array length taken from the type itself. The buffer
// of four floats covers the largest of them, and the vector is assigned only after all its numbers
// have passed.
template <class V> struct VecCodec {
    static constexpr int N = V::length();
    static std::string read(V& v, const Json& j, LoadContext&) {
        float f[4] = {};
        if (auto e = readFloats(j, f, N); !e.empty()) return e;
        for (int i = 0; i < N; ++i)
            v[i] = f[i];
        return "";
    }
    static Json write(const V& v) {
        Json a = Json::array();
        for (int i = 0; i < N; ++i)
            a.push_back(v[i]);
        return a;
    }
};
template <> struct FieldCodec<Vec2> : VecCodec<Vec2> {};
template <> struct FieldCodec<Vec3> : VecCodec<Vec3> {};
template <> struct FieldCodec<Vec4> : VecCodec<Vec4> {};

template <> struct FieldCodec<Color> {
    // [r, g, b] or [r, g, b, a] in 0..1, or "#rrggbb" / "#rrggbbaa".
    static std::string read(Color& c, const Json& j, LoadContext&);
    static Json write(const Color& c) { return Json::array({c.r, c.g, c.b, c.a}); }
};

template <> struct FieldCodec<Rect> {
    static std::string read(Rect& r, const Json& j, LoadContext&) {
        // Can stay uninitialised: readFloats either fills all four or returns an error, and then
        // the buffer is not used.
        float f[4];
        if (auto e = readFloats(j, f, 4); !e.empty()) return e;
        r = {f[0], f[1], f[2], f[3]};
        return "";
    }
    static Json write(const Rect& r) { return Json::array({r.x, r.y, r.width, r.height}); }
};

template <> struct FieldCodec<Curve> {
    // [[time, value], ...] or [[time, value, inTangent, outTangent], ...]; two-number keys get
    // tangents that make the curve smooth.
    static std::string read(Curve& c, const Json& j, LoadContext&);
    static Json write(const Curve& c);
};

template <class E> struct FieldCodec<E, std::enable_if_t<std::is_enum_v<E>>> {
    // Turns a forgotten CC_ENUM into a readable compile error in place of one about a missing
    // names().
    static_assert(EnumNames<E>::defined, "declare the enum's names with CC_ENUM");
    static std::string read(E& v, const Json& j, LoadContext&) {
        for (auto& [name, value] : EnumNames<E>::names()) {
            // Accepts the name, matched exactly and with its case, or the number of a listed
            // value. A number that is not in the list is refused even if it would fit the enum's
            // underlying type.
            if ((j.is_string() && j.get<std::string>() == name) ||
                (j.is_number_integer() && j.get<int64_t>() == static_cast<int64_t>(value))) {
                v = value;
                return "";
            }
        }
        // Reached only when nothing matched. Each name brings its own leading space, giving for
        // example "expected one of Left Right, got "Up"".
        std::string names;
        for (auto& [name, value] : EnumNames<E>::names())
            names += std::string(" ") + name;
        return "expected one of" + names + ", got " + j.dump();
    }
    static Json write(E v) {
        for (auto& [name, value] : EnumNames<E>::names())
            if (value == v) return name;
        // A value without a declared name is written as its number.
        return static_cast<int64_t>(v);
    }
};

template <class V> struct FieldCodec<std::vector<V>> {
    static std::string read(std::vector<V>& v, const Json& j, LoadContext& ctx) {
        if (!j.is_array()) return "expected an array, got " + jsonTypeName(j);
        v.clear();
        // Brought to full size before any element is read, because elements that hold references
        // or listeners give out their own addresses for later. Growing the list one by one would
        // move them and leave those callbacks pointing at freed memory. Clearing first makes each
        // element start from its default and not from an old value.
        v.resize(j.size());
        // Stops at the first bad element, leaving the earlier ones read and the rest at their
        // defaults. Indices nest: a text in a list of number lists may be reported as "[1]: [2]:
        // expected a number, got a text".
        for (size_t i = 0; i < j.size(); ++i)
            if (auto e = FieldCodec<V>::read(v[i], j[i], ctx); !e.empty())
                return "[" + std::to_string(i) + "]: " + e;
        return "";
    }
    static Json write(const std::vector<V>& v) {
        Json a = Json::array();
        for (const auto& x : v)
            a.push_back(FieldCodec<V>::write(x));
        return a;
    }
};

template <class T> struct FieldCodec<Ref<T>> {
    // A path from the scene (or prefab) root, null for none.
    static std::string read(Ref<T>& v, const Json& j, LoadContext& ctx) {
        // Null takes effect at once, whereas a path leaves the old reference in place until the
        // callback below runs.
        if (j.is_null()) {
            v.reset();
            return "";
        }
        if (!j.is_string()) return "expected a path or null, got " + jsonTypeName(j);
        // Captured by the callback in place of v itself, so the reference must still be at this
        // address when the path is resolved.
        Ref<T>* slot = &v;
        ctx.deferReference(j.get<std::string>(),
                           [slot](SceneObject& target, const std::string& typeName) -> std::string {
                               // The field's type decides what is taken from the object found: the
                               // object itself, its node, or one of its components. The discarded
                               // branches are not compiled, so getComponent is never asked for a
                               // SceneObject or a Node.
                               if constexpr (std::is_same_v<T, SceneObject>) {
                                   *slot = Ref<T>(&target);
                               } else if constexpr (std::is_same_v<T, Node>) {
                                   *slot = Ref<T>(&target.node());
                               } else {
                                   // With a type name, that component is looked up and must also
                                   // be a T, so naming one of an unrelated type fails just as a
                                   // missing one does. Without a name, the field's own type does
                                   // the search.
                                   T* found = nullptr;
                                   if (!typeName.empty())
                                       found = dynamic_cast<T*>(
                                           target.getComponentByTypeName(typeName));
                                   else
                                       found = target.getComponent<T>();
                                   if (!found)
                                       return "object '" + target.path() +
                                              "' has no component of the field's type" +
                                              (typeName.empty() ? "" : " '" + typeName + "'");
                                   *slot = Ref<T>(found);
                               }
                               return "";
                           });
        // Says only that the JSON had the right form. An object without the wanted component is
        // reported by the callback's own return value.
        return "";
    }
    static Json write(const Ref<T>& v) {
        T* p = v.get();
        if (!p) return nullptr;
        // RefAccess supplies the Object pointer that objectPathOf needs to tell scene objects from
        // components.
        return objectPathOf(RefAccess<T>::toObject(p));
    }
};

template <class T> struct FieldCodec<Asset<T>> {
    static std::string read(Asset<T>& v, const Json& j, LoadContext& ctx) {
        // Null clears the field without asking the resources for anything.
        if (j.is_null()) {
            v = Asset<T>();
            return "";
        }
        if (!j.is_string()) return "expected a resource name or null, got " + jsonTypeName(j);
        const std::string name = j.get<std::string>();
        // A missing or broken resource is drawn or played as a placeholder. It is logged once,
        // naming the scene's field that asked for it and what is wrong with it.
        std::string error;
        // Filled in by tryLoad along with the error text, so both must be declared before the call
        // and looked at after it.
        bool first = false;
        v = Asset<T>(name, ctx.engine().resources().template tryLoad<T>(name, error, first));
        if (first) logMissingResource(ctx.where(), name, error);
        // Succeeds even when the resource could not be loaded, so one missing picture or sound
        // does not make the field an error.
        return "";
    }
    // Works from the name, not from the loaded data, and an asset without a name becomes null.
    static Json write(const Asset<T>& v) {
        return v.name().empty() ? Json(nullptr) : Json(v.name());
    }
};

template <> struct FieldCodec<Listener> {
    static std::string read(Listener& v, const Json& j, LoadContext& ctx);
    static Json write(const Listener& v);
};

// The C++ name of T without its namespaces ("platform::AudioClip" -> "AudioClip").
std::string shortTypeName(const std::type_info& t);

// Declared ahead of its body because the two call each other: fieldKind asks FieldKindOf about
// wrappers, and the list wrapper asks fieldKind about its elements.
template <class V> std::string fieldKind();
// The default for types that wrap nothing; fieldKind then falls back to the short type name.
template <class V> struct FieldKindOf { static constexpr bool wrapper = false; };
// Describes its element through fieldKind, so descriptions nest: a std::vector<Asset<AudioClip>>
// reads "list of resource AudioClip", and a list of lists of int reads "list of list of integer".
template <class V> struct FieldKindOf<std::vector<V>> {
    static constexpr bool wrapper = true;
    static constexpr const char* prefix = "list of ";
    static std::string inner() { return fieldKind<V>(); }
};
// Names the target by its C++ type and does not go through fieldKind, since a reference points at
// an object and not at another field value.
template <class T> struct FieldKindOf<Ref<T>> {
    static constexpr bool wrapper = true;
    static constexpr const char* prefix = "reference to ";
    static std::string inner() { return shortTypeName(typeid(T)); }
};
template <class T> struct FieldKindOf<Asset<T>> {
    static constexpr bool wrapper = true;
    static constexpr const char* prefix = "resource ";
    static std::string inner() { return shortTypeName(typeid(T)); }
};

// How a field of type V reads to someone writing a scene file (`--list-types`).
template <class V> std::string fieldKind() {
    // Tested from top to bottom at compile time, with the exact types first. An enum without
    // declared names fails the enum test and ends at the last branch with its type name, where the
    // codec would refuse to compile.
    if constexpr (std::is_same_v<V, bool>)
        return "bool";
    else if constexpr (std::is_same_v<V, int>)
        return "integer";
    else if constexpr (std::is_same_v<V, float>)
        return "number";
    else if constexpr (std::is_same_v<V, std::string>)
        return "text";
    else if constexpr (std::is_same_v<V, Vec2>)
        return "[x, y]";
    else if constexpr (std::is_same_v<V, Vec3>)
        return "[x, y, z]";
    else if constexpr (std::is_same_v<V, Vec4>)
        return "[x, y, z, w]";
    else if constexpr (std::is_same_v<V, Color>)
        return "colour";
    else if constexpr (std::is_same_v<V, Rect>)
        return "rect [x, y, width, height]";
    else if constexpr (std::is_same_v<V, Curve>)
        return "curve";
    else if constexpr (std::is_same_v<V, Listener>)
        return "call {target, component, method}";
    else if constexpr (std::is_enum_v<V> && EnumNames<V>::defined) {
        // The empty string marks the first name, which gets "one of " in front; later ones get a
        // comma. Left and Right give "one of Left, Right".
        std::string names;
        for (auto& [name, value] : EnumNames<V>::names())
            names += (names.empty() ? "one of " : ", ") + std::string(name);
        return names;
    } else if constexpr (FieldKindOf<V>::wrapper)
        return FieldKindOf<V>::prefix + FieldKindOf<V>::inner();
    else
        return shortTypeName(typeid(V));
}

} // namespace platform
