// Scene-file forms of the physics value types.
#include "platform/physics/FrictionCurve.h"
#include "platform/physics/PhysicMaterial.h"

#include <cmath>
#include <utility>

namespace platform {

namespace {

// Reads {"key": number, ...} into the named floats; unknown keys and bad numbers are errors.
std::string readNumbers(const Json& j, std::initializer_list<std::pair<const char*, float*>> keys) {
    // Returns an empty string on success and the error text otherwise. Values are written as they
    // are read, so a late error leaves earlier ones changed; callers therefore pass the fields of
    // a copy. A key that is absent leaves its float alone.
    if (!j.is_object()) return "expected an object, got " + jsonTypeName(j);
    for (auto& [name, value] : j.items()) {
        float* slot = nullptr;
        for (auto& [k, p] : keys)
            if (name == k) slot = p;
        if (!slot) return "unknown key '" + name + "'";
        if (!value.is_number()) return "'" + name + "': expected a number";
        const double d = value.get<double>();
        // The limit lies just under the largest float, so the cast below cannot overflow to
        // infinity.
        if (!std::isfinite(d) || std::abs(d) > 3.0e38) return "'" + name + "': out of range";
        *slot = static_cast<float>(d);
    }
    return "";
}

} // namespace

// Works on a copy and assigns it at the end, so a failed read leaves m untouched. {"bounciness":
// 0.5} changes that one value and keeps both frictions.
std::string FieldCodec<PhysicMaterial>::read(PhysicMaterial& m, const Json& j, LoadContext&) {
    PhysicMaterial v = m;
    if (auto e = readNumbers(j, {{"staticFriction", &v.staticFriction},
                                 {"dynamicFriction", &v.dynamicFriction},
                                 {"bounciness", &v.bounciness}});
        !e.empty())
        return e;
    // Stricter than Collider::setMaterial(): a bounciness of 1.5 is an error here, while the
    // setter caps it at 1.
    if (v.staticFriction < 0 || v.dynamicFriction < 0 || v.bounciness < 0 || v.bounciness > 1)
        return "friction must be >= 0 and bounciness within 0 .. 1";
    m = v;
    return "";
}

// The keys must match those in read(), which refuses unknown ones.
Json FieldCodec<PhysicMaterial>::write(const PhysicMaterial& m) {
    return {{"staticFriction", m.staticFriction},
            {"dynamicFriction", m.dynamicFriction},
            {"bounciness", m.bounciness}};
}

// All or nothing, like the material: c changes only once the whole curve has passed.
std::string FieldCodec<FrictionCurve>::read(FrictionCurve& c, const Json& j, LoadContext&) {
    FrictionCurve v = c;
    if (auto e = readNumbers(j, {{"extremumSlip", &v.extremumSlip},
                                 {"extremumValue", &v.extremumValue},
                                 {"asymptoteSlip", &v.asymptoteSlip},
                                 {"asymptoteValue", &v.asymptoteValue},
                                 {"stiffness", &v.stiffness}});
        !e.empty())
        return e;
    // readNumbers() has already refused non-finite numbers, so a negative value is what can still
    // fail here.
    if (!v.valid()) return "friction curve slips, values and stiffness must not be negative";
    c = v;
    return "";
}

// A new field needs its key both here and in read(), or written curves will not load again.
Json FieldCodec<FrictionCurve>::write(const FrictionCurve& c) {
    return {{"extremumSlip", c.extremumSlip},
            {"extremumValue", c.extremumValue},
            {"asymptoteSlip", c.asymptoteSlip},
            {"asymptoteValue", c.asymptoteValue},
            {"stiffness", c.stiffness}};
}

} // namespace platform
