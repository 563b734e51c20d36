#include "platform/core/PortableMath.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

namespace {

namespace pm = platform::pmath;

// Distance in representable floats (both finite, same sign or zero).
int64_t ulps(float a, float b) {
    auto key = [](float f) {
        const int32_t i = std::bit_cast<int32_t>(f);
        return i < 0 ? int64_t{INT32_MIN} - i : int64_t{i};
    };
    return std::abs(key(a) - key(b));
}

struct Fn {
    const char* name;
    float (*ours)(float);
    double (*exact)(double); // the C library in double: far closer than a float's last bit
    float from, to;
};

double exp2d(double x) {
    return std::exp2(x);
}

const Fn kFunctions[] = {
    {"sin", pm::sin, [](double x) { return std::sin(x); }, -1000, 1000},
    {"cos", pm::cos, [](double x) { return std::cos(x); }, -1000, 1000},
    {"atan", pm::atan, [](double x) { return std::atan(x); }, -1e6f, 1e6f},
    {"asin", pm::asin, [](double x) { return std::asin(x); }, -1, 1},
    {"acos", pm::acos, [](double x) { return std::acos(x); }, -1, 1},
    {"exp", pm::exp, [](double x) { return std::exp(x); }, -103, 88},
    {"exp2", pm::exp2, exp2d, -149, 127},
};

// Within one float of the exact result over the whole range, densely near zero too.
TEST(PortableMath, WithinOneUnitInTheLastPlace) {
    for (const Fn& f : kFunctions) {
        int64_t worst = 0;
        float worstAt = 0;
        auto check = [&](float x) {
            const float want = static_cast<float>(f.exact(x));
            const int64_t d = ulps(f.ours(x), want);
            if (d > worst) worst = d, worstAt = x;
        };
        const int n = 200000;
        for (int i = 0; i <= n; ++i)
            check(f.from + (f.to - f.from) * static_cast<float>(i) / n);
        for (float x = 1e-30f; x < 1; x *= 1.01f)
            if (x >= f.from && x <= f.to) check(x), check(-x);
        EXPECT_LE(worst, 1) << f.name << " at " << worstAt;
    }
    for (float y = -3; y <= 3; y += 0.0137f)
        for (float x = -3; x <= 3; x += 0.0291f)
            EXPECT_LE(ulps(pm::atan2(y, x), static_cast<float>(std::atan2(double{y}, double{x}))),
                      1)
                << y << ", " << x;
}

// The edges: signed zeros, quadrants, infinities and values outside the domain, as <cmath>.
TEST(PortableMath, EdgesAsTheCLibrary) {
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* what;
        float got, want;
    };
    const Case cases[] = {
        {"sin(-0)", pm::sin(-0.0f), -0.0f},
        {"cos(0)", pm::cos(0.0f), 1},
        {"sin(inf)", pm::sin(inf), nan},
        {"cos(nan)", pm::cos(nan), nan},
        {"atan(-0)", pm::atan(-0.0f), -0.0f},
        {"atan(inf)", pm::atan(inf), std::atan(inf)},
        {"atan2(+0, +0)", pm::atan2(0.0f, 0.0f), 0.0f},
        {"atan2(-0, +0)", pm::atan2(-0.0f, 0.0f), -0.0f},
        {"atan2(+0, -0)", pm::atan2(0.0f, -0.0f), std::atan2(0.0f, -0.0f)},
        {"atan2(-0, -1)", pm::atan2(-0.0f, -1), std::atan2(-0.0f, -1.0f)},
        {"atan2(1, 0)", pm::atan2(1, 0), std::atan2(1.0f, 0.0f)},
        {"atan2(-1, -inf)", pm::atan2(-1, -inf), std::atan2(-1.0f, -inf)},
        {"atan2(inf, -inf)", pm::atan2(inf, -inf), std::atan2(inf, -inf)},
        {"atan2(-1, -1)", pm::atan2(-1, -1), std::atan2(-1.0f, -1.0f)},
        {"asin(-1)", pm::asin(-1), std::asin(-1.0f)},
        {"asin(1.0001)", pm::asin(1.0001f), nan},
        {"acos(-1)", pm::acos(-1), std::acos(-1.0f)},
        {"acos(1)", pm::acos(1), 0},
        {"exp(0)", pm::exp(0), 1},
        {"exp(-inf)", pm::exp(-inf), 0},
        {"exp(89)", pm::exp(89), inf},
        {"exp(-103.5)", pm::exp(-103.5f), std::exp(-103.5f)}, // a subnormal float
        {"exp2(-149)", pm::exp2(-149), std::exp2(-149.0f)},
        {"exp2(3)", pm::exp2(3), 8},
    };
    for (const Case& c : cases) {
        if (std::isnan(c.want))
            EXPECT_TRUE(std::isnan(c.got)) << c.what << " gave " << c.got;
        else
            EXPECT_EQ(std::bit_cast<uint32_t>(c.got), std::bit_cast<uint32_t>(c.want))
                << c.what << " gave " << c.got << ", want " << c.want;
    }
}

// Huge angles (a runaway spin, a damaged file) give no true sine, but one in range.
TEST(PortableMath, HugeAnglesStayInRange) {
    for (float x : {1e6f, -3e12f, 1e30f, std::numeric_limits<float>::max()}) {
        const float s = pm::sin(x), c = pm::cos(x);
        EXPECT_TRUE(std::abs(s) <= 1 && std::abs(c) <= 1) << x << ": " << s << ", " << c;
        EXPECT_NEAR(s * s + c * c, 1, 1e-5) << x;
    }
}

// The point of these functions: every processor gives these bits. A digest of a sweep of
// every function, checked on x86-64 and, in the arm64 build's emulated run, on arm64; the
// C library's own functions would not agree on it across the two.
TEST(PortableMath, SameBitsOnEveryProcessor) {
    uint64_t digest = 1469598103934665603ull; // FNV-1a
    auto add = [&](float v) { digest = (digest ^ std::bit_cast<uint32_t>(v)) * 1099511628211ull; };
    for (int i = 0; i <= 20000; ++i) {
        const float t = static_cast<float>(i) / 20000;
        for (const Fn& f : kFunctions)
            add(f.ours(f.from + (f.to - f.from) * t));
        add(pm::atan2(pm::sin(static_cast<float>(i)), t - 0.5f));
    }
    EXPECT_EQ(digest, 15856948510165659558ull);
}

} // namespace
