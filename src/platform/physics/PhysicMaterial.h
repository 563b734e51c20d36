#pragma once

#include "platform/core/FieldCodec.h"

namespace platform {

// Surface response of a collider. Contacts use the mean of both sides' dynamic friction and the
// larger bounciness.
struct PhysicMaterial {
    float staticFriction = 0.6f;
    float dynamicFriction = 0.6f;
    float bounciness = 0.0f;
    bool operator==(const PhysicMaterial&) const = default;
};

// {"staticFriction": 0.6, "dynamicFriction": 0.6, "bounciness": 0}; missing keys keep defaults.
template <> struct FieldCodec<PhysicMaterial> {
    static std::string read(PhysicMaterial& m, const Json& j, LoadContext&);
    static Json write(const PhysicMaterial& m);
};

} // namespace platform
