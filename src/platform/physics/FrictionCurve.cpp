/*
 * Evaluates a tyre friction curve built from a parabola, a smoothstep and a constant tail, and
 * checks its values.
 */
#include "platform/physics/FrictionCurve.h"

#include <algorithm>
#include <cmath>

namespace platform {

float FrictionCurve::evaluate(float slip) const {
    const float s = std::abs(slip);
    float v;
    if (!std::isfinite(s)) {
        v = asymptoteValue;
    } else if (s < extremumSlip) {
        // Steepest at zero slip, level at the extremum.
        const float t = s / extremumSlip;
        // With the forward defaults, slip 5 gives t = 0.5 and a value of 1 * 0.5 * 1.5 = 0.75.
        v = extremumValue * t * (2.0f - t);
    } else if (s < asymptoteSlip) {
        // Here extremumSlip <= s < asymptoteSlip, so the divisor is positive. Forward default slip
        // 25 gives t = 0.5 and a value of 0.875.
        const float t = (s - extremumSlip) / (asymptoteSlip - extremumSlip);
        v = extremumValue + (asymptoteValue - extremumValue) * t * t * (3.0f - 2.0f * t);
    } else {
        // With both slips at zero there is no curve left, so the larger value holds at any finite
        // slip.
        v = extremumSlip <= 0 && asymptoteSlip <= 0 ? std::max(extremumValue, asymptoteValue)
                                                    : asymptoteValue;
    }
    return v * stiffness;
}

float FrictionCurve::peak() const {
    return std::max(extremumValue, asymptoteValue) * stiffness;
}

bool FrictionCurve::valid() const {
    for (float x : {extremumSlip, extremumValue, asymptoteSlip, asymptoteValue, stiffness})
        if (!std::isfinite(x) || x < 0) return false;
    return true;
}

FrictionCurve FrictionCurve::defaultForward() {
    return {10.0f, 1.0f, 40.0f, 0.75f, 1.0f};
}

FrictionCurve FrictionCurve::defaultSideways() {
    return {6.0f, 1.0f, 20.0f, 0.75f, 1.0f};
}

} // namespace platform
