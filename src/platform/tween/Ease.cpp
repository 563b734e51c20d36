/*
 * Maps a linear fraction to an eased one with closed-form curves that keep no state. Input is
 * clamped and the two ends return before the switch, so a curve's rounding never shows at the
 * start or end of a tween.
 */
#include "platform/tween/Ease.h"

#include "platform/core/PortableMath.h"

#include <algorithm>
#include <cmath>

namespace platform {

namespace {

constexpr float kPi = 3.14159265358979f;
constexpr float kBack = 1.70158f; // overshoot of about 10 %

// A decaying sine around 1. At t = 0 it is sin(-pi/2) + 1 = 0, but at t = 1 about 0.0005 of the
// swing remains, which the early return in ease() hides.
float elasticOut(float t) {
    return pmath::exp2(-10 * t) * pmath::sin((t * 10 - 0.75f) * (2 * kPi / 3)) + 1;
}

} // namespace

float ease(Ease curve, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    if (t == 0 || t == 1) return t; // exact ends, whatever the curve's rounding
    switch (curve) {
    case Ease::Linear:
        return t;
    case Ease::SineIn:
        return 1 - pmath::cos(t * kPi / 2);
    case Ease::SineOut:
        return pmath::sin(t * kPi / 2);
    case Ease::SineInOut:
        return 0.5f * (1 - pmath::cos(kPi * t));
    case Ease::QuadIn:
        return t * t;
    case Ease::QuadOut:
        return 1 - (1 - t) * (1 - t);
    case Ease::QuadInOut:
        return t < 0.5f ? 2 * t * t : 1 - 2 * (1 - t) * (1 - t);
    case Ease::BackIn:
        return t * t * ((kBack + 1) * t - kBack);
    case Ease::BackOut: {
        const float u = t - 1;
        return 1 + u * u * ((kBack + 1) * u + kBack);
    }
    // Each half is a back curve at double speed; both give 0.5 at t = 0.5, so they join without a
    // jump.
    case Ease::BackInOut: {
        const float s = kBack * 1.525f;
        if (t < 0.5f) return 2 * t * t * ((s + 1) * 2 * t - s);
        const float u = 2 * t - 2;
        return 0.5f * (u * u * ((s + 1) * u + s) + 2);
    }
    case Ease::ElasticIn:
        return 1 - elasticOut(1 - t);
    case Ease::ElasticOut:
        return elasticOut(t);
    case Ease::ElasticInOut:
        return t < 0.5f ? 0.5f * (1 - elasticOut(1 - 2 * t)) : 0.5f * (1 + elasticOut(2 * t - 1));
    }
    return t;
}

} // namespace platform
