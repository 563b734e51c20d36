#include "platform/core/PortableMath.h"

#include <cmath>

// Everything below is double arithmetic on float inputs, so each step carries 29 bits more than
// the float result needs; the series are cut where the next term is below 1e-14 of the result.
// std::nearbyint, std::sqrt, std::ldexp and std::copysign are exact (or correctly rounded)
// operations, the same in every C library.

namespace platform::pmath {

namespace {

constexpr double kPi = 3.141592653589793;
constexpr double kHalfPi = 1.5707963267948966;
// pi/2 in two parts: the high part has 33 significant bits, so k * kHalfPiHi is exact for the
// quadrant counts of any angle below 10^6 radians; the low part is the rest of pi/2.
constexpr double kHalfPiHi = 1.57079632673412561417;
constexpr double kHalfPiLo = 6.07710050650619224932e-11;
// ln 2 likewise (32 bits, and the rest), for the exponent counts of float exponentials.
constexpr double kLn2Hi = 6.93147180369123816490e-01;
constexpr double kLn2Lo = 1.90821492927058770002e-10;
constexpr double kLn2 = 0.6931471805599453;

// Taylor series on |r| <= pi/4: the first term left out is below 2e-14 of the result.
double sinNear(double r) {
    const double z = r * r;
    double p = 1.0 / 6227020800; // 1/13!
    p = p * z - 1.0 / 39916800;  // 1/11!
    p = p * z + 1.0 / 362880;
    p = p * z - 1.0 / 5040;
    p = p * z + 1.0 / 120;
    p = p * z - 1.0 / 6;
    return r + r * z * p;
}

double cosNear(double r) {
    const double z = r * r;
    double p = -1.0 / 87178291200; // -1/14!
    p = p * z + 1.0 / 479001600;   // 1/12!
    p = p * z - 1.0 / 3628800;
    p = p * z + 1.0 / 40320;
    p = p * z - 1.0 / 720;
    p = p * z + 1.0 / 24;
    p = p * z - 0.5;
    return 1 + z * p;
}

// The angle's quadrant count (mod 4) and its remainder in [-pi/4, pi/4]. Past 10^6 radians,
// where a float's spacing is a fair part of a turn anyway, the angle is first taken modulo the
// double nearest 2 pi (fmod is exact): not the true angle's sine, but in range and the same
// everywhere.
int reduce(double x, double& r) {
    if (std::abs(x) > 1e6) x = std::fmod(x, 2 * kPi);
    const double k = std::nearbyint(x * (2 / kPi));
    r = (x - k * kHalfPiHi) - k * kHalfPiLo;
    return static_cast<int>(static_cast<long long>(std::fmod(k, 4.0)) & 3);
}

// atan on doubles. Arguments above 1 go through pi/2 - atan(1/t); two halvings,
// atan(t) = 2 atan(t / (1 + sqrt(1 + t^2))), bring the rest below tan(pi/16) = 0.199, where 12
// terms of the series reach 3e-18.
double atanD(double t) {
    const bool negative = t < 0;
    double a = negative ? -t : t;
    const bool inverted = a > 1;
    if (inverted) a = 1 / a;
    for (int i = 0; i < 2; ++i)
        a = a / (1 + std::sqrt(1 + a * a));
    const double z = a * a;
    double p = 0;
    for (int n = 11; n >= 0; --n)
        p = p * z + (n % 2 ? -1.0 : 1.0) / (2 * n + 1);
    double r = 4 * a * p;
    if (inverted) r = kHalfPi - r;
    return negative ? -r : r;
}

double atan2D(double y, double x) {
    if (std::isnan(x) || std::isnan(y)) return x + y;
    if (std::isinf(x)) {
        const double base = std::isinf(y) ? (x > 0 ? kPi / 4 : 3 * kPi / 4) : (x > 0 ? 0 : kPi);
        return std::copysign(base, y);
    }
    if (std::isinf(y) || x == 0)
        return y == 0 ? (std::signbit(x) ? std::copysign(kPi, y) : y) : std::copysign(kHalfPi, y);
    const double r = atanD(y / x);
    if (x > 0) return r;
    return r + (std::signbit(y) ? -kPi : kPi);
}

// e^r for |r| <= ln2 / 2, as 1 + r(1 + r/2(1 + r/3(...))) to the 11th power: the next term is
// below 6e-15.
double expNear(double r) {
    double p = 1;
    for (int n = 11; n >= 1; --n)
        p = 1 + p * r / n;
    return p;
}

} // namespace

float sin(float x) {
    if (x == 0 || !std::isfinite(x)) return x == 0 ? x : x - x; // keeps -0; NaN for inf
    double r;
    switch (reduce(x, r)) {
    case 0:
        return static_cast<float>(sinNear(r));
    case 1:
        return static_cast<float>(cosNear(r));
    case 2:
        return static_cast<float>(-sinNear(r));
    default:
        return static_cast<float>(-cosNear(r));
    }
}

float cos(float x) {
    if (!std::isfinite(x)) return x - x;
    double r;
    switch (reduce(x, r)) {
    case 0:
        return static_cast<float>(cosNear(r));
    case 1:
        return static_cast<float>(-sinNear(r));
    case 2:
        return static_cast<float>(-cosNear(r));
    default:
        return static_cast<float>(sinNear(r));
    }
}

float atan(float x) {
    return static_cast<float>(atanD(x));
}

float atan2(float y, float x) {
    return static_cast<float>(atan2D(y, x));
}

float asin(float x) {
    const double d = x;
    if (!(std::abs(d) <= 1)) return std::nanf("");
    // (1 - d)(1 + d) is exact in double for a float d.
    return static_cast<float>(atan2D(d, std::sqrt((1 - d) * (1 + d))));
}

float acos(float x) {
    const double d = x;
    if (!(std::abs(d) <= 1)) return std::nanf("");
    return static_cast<float>(atan2D(std::sqrt((1 - d) * (1 + d)), d));
}

float exp(float x) {
    const double d = x;
    if (std::isnan(d)) return x;
    if (d > 89) return HUGE_VALF; // e^88.73 is past the largest float
    if (d < -104) return 0;       // and e^-103.98 below half the smallest
    const double k = std::nearbyint(d / kLn2);
    const double r = (d - k * kLn2Hi) - k * kLn2Lo;
    return static_cast<float>(std::ldexp(expNear(r), static_cast<int>(k)));
}

float exp2(float x) {
    const double d = x;
    if (std::isnan(d)) return x;
    if (d > 129) return HUGE_VALF;
    if (d < -151) return 0;
    const double k = std::nearbyint(d); // d - k is exact
    return static_cast<float>(std::ldexp(expNear((d - k) * kLn2), static_cast<int>(k)));
}

} // namespace platform::pmath
