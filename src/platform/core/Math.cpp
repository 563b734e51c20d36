/*
 * Converts between degrees and quaternions, eases and limits numbers, evaluates keyed curves and
 * draws seeded random numbers. Trigonometry goes through pmath, not std, to keep results alike
 * across processors. eulerToQuat and quatToEuler share one turn order, so a change to one needs
 * the matching change in the other. Curve sorts its keys in setKeys, and the binary search in
 * evaluate depends on it.
 */
#include "platform/core/Math.h"

#include "platform/core/PortableMath.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_access.hpp>

namespace platform {

namespace {
// -0 compares equal to 0, so the sign bit has to be tested too.
bool positiveZero(float f) {
    return f == 0 && !std::signbit(f);
}
// glm::angleAxis with the same sine and cosine on every processor.
Quat turn(float radians, Vec3 unitAxis) {
    const float s = pmath::sin(radians * 0.5f);
    return Quat(pmath::cos(radians * 0.5f), unitAxis * s);
}
} // namespace

Quat eulerToQuat(Vec3 d) {
    // Most turns are about one axis (a wheel's steer, a wing, a leg). With two angles +0 their
    // turns are exact identities, and the products with them leave the third turn's cosine and
    // sine as they are and +0 in the other places, whatever the signs: the same bits without
    // the products. A zero or non-finite sine (a -0 or tiny angle, or none) takes the full way.
    const bool zx = positiveZero(d.x), zy = positiveZero(d.y), zz = positiveZero(d.z);
    // Exactly one angle is not +0. For (0, 90, 0) the half angle is 45 degrees and the result is
    // about (0.707, 0, 0.707, 0), w first.
    if (zx + zy + zz == 2) {
        const float angle = (!zx ? d.x : !zy ? d.y : d.z) * kDeg2Rad;
        const float c = pmath::cos(angle * 0.5f), s = pmath::sin(angle * 0.5f);
        if (s != 0 && std::isfinite(s) && std::isfinite(c)) {
            if (!zx) return Quat(c, s, 0, 0);
            if (!zy) return Quat(c, 0, s, 0);
            return Quat(c, 0, 0, s);
        }
    }
    const Quat qx = turn(d.x * kDeg2Rad, Vec3(1, 0, 0));
    const Quat qy = turn(d.y * kDeg2Rad, Vec3(0, 1, 0));
    const Quat qz = turn(d.z * kDeg2Rad, Vec3(0, 0, 1));
    return qy * qx * qz; // z first, then x, then y, about fixed axes
}

namespace {
// fmod keeps the sign, so -90 stays -90 and then becomes 270. A tiny negative angle plus 360 can
// round to 360 itself; the last test turns that into 0.
float wrap360(float deg) {
    float r = std::fmod(deg, 360.0f);
    if (r < 0) r += 360.0f;
    if (r >= 360.0f - 1e-4f) r = 0;
    return r;
}
} // namespace

Vec3 quatToEuler(const Quat& q) {
    const glm::mat3 m = glm::mat3_cast(glm::normalize(q));
    auto at = [&](int row, int col) { return m[col][row]; };
    // Rounding can push the element just past 1, where asin has no result.
    const float sx = std::clamp(-at(1, 2), -1.0f, 1.0f);
    float x = pmath::asin(sx);
    float y, z;
    if (std::abs(sx) < 0.9999f) {
        y = pmath::atan2(at(0, 2), at(2, 2));
        z = pmath::atan2(at(1, 0), at(1, 1));
    } else {
        // Beyond about 89.2 degrees of x, y and z turn about nearly the same line and the elements
        // used above shrink towards 0. The remaining turn all goes to y.
        y = pmath::atan2(-at(2, 0), at(0, 0));
        z = 0;
    }
    return {x * kRad2Deg, wrap360(y * kRad2Deg), wrap360(z * kRad2Deg)};
}

Quat angleAxis(float degrees, Vec3 axis) {
    const float len = glm::length(axis);
    if (len < 1e-9f) return Quat(1, 0, 0, 0);
    return turn(degrees * kDeg2Rad, axis / len);
}

Quat lookRotation(Vec3 forward, Vec3 up) {
    if (glm::length(forward) < 1e-9f) return Quat(1, 0, 0, 0);
    Vec3 f = glm::normalize(forward);
    Vec3 r = glm::cross(up, f);
    // With up parallel to forward the cross product vanishes: world z replaces up, and if forward
    // lies along z too, right is world x.
    if (glm::length(r) < 1e-6f) r = glm::cross(Vec3(0, 0, 1), f);
    if (glm::length(r) < 1e-6f) r = Vec3(1, 0, 0);
    r = glm::normalize(r);
    const Vec3 u = glm::cross(f, r);
    glm::mat3 m(r, u, f); // columns: right, up, forward
    return glm::normalize(glm::quat_cast(m));
}

float clamp01(float x) {
    return std::min(std::max(x, 0.0f), 1.0f);
}
float smoothStepToward(float value, float target, float f) {
    return value + (target - value) * clamp01(f);
}
float smoothStep(float from, float to, float t) {
    t = clamp01(t);
    t = t * t * (3.0f - 2.0f * t);
    return from + (to - from) * t;
}
float lerp(float a, float b, float t) {
    return a + (b - a) * clamp01(t);
}
float inverseLerp(float a, float b, float v) {
    return a == b ? 0.0f : clamp01((v - a) / (b - a));
}
float moveTowards(float current, float target, float maxDelta) {
    if (std::abs(target - current) <= maxDelta) return target;
    return current + (target > current ? maxDelta : -maxDelta);
}
// From 350 to 10 the difference is -340, which becomes 20; exactly -180 becomes 180.
float deltaAngle(float from, float to) {
    float d = std::fmod(to - from, 360.0f);
    if (d > 180.0f) d -= 360.0f;
    if (d <= -180.0f) d += 360.0f;
    return d;
}
int powerOfTwoAtLeast(int n) {
    int p = 1;
    while (p < n)
        p <<= 1;
    return p;
}

int roundHalfEven(float x) {
    // nearbyint follows the current rounding mode; halves go to even in the default one.
    return static_cast<int>(std::nearbyint(x));
}
bool isFinite(float x) {
    return std::isfinite(x);
}
bool isFinite(Vec3 v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

Curve::Curve(std::vector<Keyframe> keys) {
    setKeys(std::move(keys));
}

Curve Curve::linear(float t0, float v0, float t1, float v1) {
    const float slope = t1 == t0 ? 0.0f : (v1 - v0) / (t1 - t0);
    return Curve({{t0, v0, slope, slope}, {t1, v1, slope, slope}});
}

void Curve::setKeys(std::vector<Keyframe> keys) {
    // Stable, so keys with equal times keep the order given, which decides the values on each side
    // of the jump.
    std::stable_sort(keys.begin(), keys.end(),
                     [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
    keys_ = std::move(keys);
}

float Curve::evaluate(float t) const {
    if (keys_.empty()) return 0.0f;
    if (t <= keys_.front().time) return keys_.front().value;
    if (t >= keys_.back().time) return keys_.back().value;
    auto it = std::upper_bound(keys_.begin(), keys_.end(), t,
                               [](float v, const Keyframe& k) { return v < k.time; });
    const Keyframe& k1 = *it;
    const Keyframe& k0 = *(it - 1);
    const float dt = k1.time - k0.time;
    if (dt <= 0) return k1.value;
    const float s = (t - k0.time) / dt;
    const float s2 = s * s, s3 = s2 * s;
    const float h00 = 2 * s3 - 3 * s2 + 1, h10 = s3 - 2 * s2 + s;
    const float h01 = -2 * s3 + 3 * s2, h11 = s3 - s2;
    float out = k0.outTangent, in = k1.inTangent;
    if (!std::isfinite(out) || !std::isfinite(in)) return k0.value; // stepped keys
    // Tangents are slopes per unit of time, so dt scales them to the segment's length.
    return h00 * k0.value + h10 * dt * out + h01 * k1.value + h11 * dt * in;
}

int Random::range(int lo, int hi) {
    // An empty range draws nothing from the engine, so the numbers that follow are unaffected.
    if (hi <= lo) return lo;
    return std::uniform_int_distribution<int>(lo, hi - 1)(engine_);
}
float Random::range(float lo, float hi) {
    if (hi <= lo) return lo;
    return std::uniform_real_distribution<float>(lo, hi)(engine_);
}
float Random::value01() {
    return range(0.0f, 1.0f);
}

} // namespace platform
