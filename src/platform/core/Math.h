#pragma once

#include <cstdint>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <random>
#include <vector>

namespace platform {

// World axes: x right, y up, z forward. Lengths in metres, angles in degrees at the API.
using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;

struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    bool operator==(const Color&) const = default;
};

struct Rect {
    float x = 0, y = 0, width = 0, height = 0;
    bool contains(Vec2 p) const {
        return p.x >= x && p.x <= x + width && p.y >= y && p.y <= y + height;
    }
    bool operator==(const Rect&) const = default;
};

inline constexpr float kDeg2Rad = 0.017453292519943295f;
inline constexpr float kRad2Deg = 57.29577951308232f;

inline Vec3 worldRight() {
    return {1, 0, 0};
}
inline Vec3 worldUp() {
    return {0, 1, 0};
}
inline Vec3 worldForward() {
    return {0, 0, 1};
}

// Euler(x, y, z) in degrees: z about forward, then x about right, then y about up, axes fixed.
Quat eulerToQuat(Vec3 degrees);
// The inverse, with x in [-90, 90] and y, z in [0, 360).
Vec3 quatToEuler(const Quat& q);
Quat angleAxis(float degrees, Vec3 axis);
// The rotation whose forward is `forward` and whose up is as close to `up` as possible.
Quat lookRotation(Vec3 forward, Vec3 up = worldUp());

float clamp01(float x);
// Moves value toward target by clamp01(f) of the way.
float smoothStepToward(float value, float target, float f);
// Hermite 0..1 ease, as used for blending.
float smoothStep(float from, float to, float t);
float lerp(float a, float b, float t);
float inverseLerp(float a, float b, float v);
float moveTowards(float current, float target, float maxDelta);
// Shortest signed difference between two angles in degrees, in (-180, 180].
float deltaAngle(float from, float to);
// Rounds to the nearest integer, halves to even (2.5 -> 2, 3.5 -> 4).
int roundHalfEven(float x);
// The smallest power of two that is n or more (1 for n <= 1): texture sides a software
// rasteriser compiles one program for.
int powerOfTwoAtLeast(int n);
bool isFinite(float x);
bool isFinite(Vec3 v);

struct Keyframe {
    float time = 0;
    float value = 0;
    float inTangent = 0;
    float outTangent = 0;
    bool operator==(const Keyframe&) const = default;
};

// A curve of keys sorted by time, evaluated with cubic Hermite segments; flat beyond the ends.
class Curve {
public:
    Curve() = default;
    explicit Curve(std::vector<Keyframe> keys);
    static Curve linear(float t0, float v0, float t1, float v1);

    float evaluate(float time) const;
    const std::vector<Keyframe>& keys() const { return keys_; }
    int length() const { return static_cast<int>(keys_.size()); }
    void setKeys(std::vector<Keyframe> keys);
    bool operator==(const Curve&) const = default;

private:
    std::vector<Keyframe> keys_;
};

// Seedable source of random numbers; one per engine so runs can be repeated.
class Random {
public:
    explicit Random(uint64_t seed = 5489u) : engine_(seed) {}
    void seed(uint64_t s) { engine_.seed(s); }
    // Integer in [minInclusive, maxExclusive); returns minInclusive when the range is empty.
    int range(int minInclusive, int maxExclusive);
    // Real in [minInclusive, maxInclusive].
    float range(float minInclusive, float maxInclusive);
    float value01();

private:
    std::mt19937_64 engine_;
};

} // namespace platform
