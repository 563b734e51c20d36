#pragma once

#include "platform/core/FieldCodec.h"

namespace platform {

// Tyre grip against slip: rises smoothly from 0 to the extremum, eases to the asymptote, flat
// beyond it; every value is scaled by the stiffness. Values are friction coefficients (force
// per unit of wheel load). Slip units: see docs/physics.md (forward in percent of slip ratio,
// sideways in degrees of slip angle).
struct FrictionCurve {
    float extremumSlip = 10.0f;
    float extremumValue = 1.0f;
    float asymptoteSlip = 40.0f;
    float asymptoteValue = 0.75f;
    float stiffness = 1.0f;

    // Grip coefficient at |slip|, stiffness included.
    float evaluate(float slip) const;
    // The largest value the curve reaches, stiffness included.
    float peak() const;
    bool valid() const;
    bool operator==(const FrictionCurve&) const = default;

    static FrictionCurve defaultForward();
    static FrictionCurve defaultSideways();
};

// {"extremumSlip", "extremumValue", "asymptoteSlip", "asymptoteValue", "stiffness"}.
template <> struct FieldCodec<FrictionCurve> {
    static std::string read(FrictionCurve& c, const Json& j, LoadContext&);
    static Json write(const FrictionCurve& c);
};

} // namespace platform
