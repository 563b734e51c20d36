/*
 * Computes the coefficients of three second-order filters from a shared cosine and bandwidth term.
 * Each factory divides by a0 up front, so process() needs no division per sample, and returns a
 * filter with zeroed history.
 */
#include "platform/audio/Biquad.h"

#include <algorithm>
#include <cmath>

namespace platform {

namespace {

// The frequency is held below half the rate: 30000 Hz at 44100 becomes 21609. The floor on q keeps
// the division away from zero.
void prepare(float rate, float freq, float q, double& cosw, double& alpha) {
    const double w = 2.0 * M_PI * std::clamp<double>(freq, 1.0, rate * 0.49) / rate;
    cosw = std::cos(w);
    alpha = std::sin(w) / (2.0 * std::max(q, 0.05f));
}

} // namespace

Biquad Biquad::lowPass(float rate, float cutoff, float q) {
    double c, a;
    prepare(rate, cutoff, q, c, a);
    const double a0 = 1 + a;
    Biquad f;
    f.b0_ = static_cast<float>((1 - c) / 2 / a0);
    f.b1_ = static_cast<float>((1 - c) / a0);
    f.b2_ = f.b0_;
    f.a1_ = static_cast<float>(-2 * c / a0);
    f.a2_ = static_cast<float>((1 - a) / a0);
    return f;
}

Biquad Biquad::highPass(float rate, float cutoff, float q) {
    double c, a;
    prepare(rate, cutoff, q, c, a);
    const double a0 = 1 + a;
    Biquad f;
    // These three sum to zero, so a constant input dies out.
    f.b0_ = static_cast<float>((1 + c) / 2 / a0);
    f.b1_ = static_cast<float>(-(1 + c) / a0);
    f.b2_ = f.b0_;
    f.a1_ = static_cast<float>(-2 * c / a0);
    f.a2_ = static_cast<float>((1 - a) / a0);
    return f;
}

Biquad Biquad::bandPass(float rate, float centre, float q) {
    double c, a;
    prepare(rate, centre, q, c, a);
    const double a0 = 1 + a;
    Biquad f;
    f.b0_ = static_cast<float>(a / a0); // 0 dB peak gain
    f.b1_ = 0;
    f.b2_ = static_cast<float>(-a / a0);
    f.a1_ = static_cast<float>(-2 * c / a0);
    f.a2_ = static_cast<float>((1 - a) / a0);
    return f;
}

} // namespace platform
