#include "platform/core/Math.h"
#include "platform/core/PortableMath.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <limits>
#include <vector>

using namespace platform;

namespace {

std::array<uint32_t, 4> bits(Quat q) {
    std::array<uint32_t, 4> b;
    std::memcpy(b.data(), &q, sizeof q);
    return b;
}

} // namespace

// Most turns are about one axis and the conversion takes a quicker way there: it must give the
// bits of the three products it stands for, signs of zero included, and fall back where it cannot.
TEST(EulerToQuat, OneAxisTurnsGiveTheThreeProductsBits) {
    auto products = [](Vec3 d) {
        // glm::angleAxis's formula, with the sines that are the same on every processor.
        auto turn = [](float degrees, Vec3 axis) {
            const float half = degrees * kDeg2Rad * 0.5f;
            return Quat(pmath::cos(half), axis * pmath::sin(half));
        };
        return turn(d.y, Vec3(0, 1, 0)) * turn(d.x, Vec3(1, 0, 0)) * turn(d.z, Vec3(0, 0, 1));
    };
    std::vector<float> angles = {0.0f,
                                 -0.0f,
                                 1e-40f,
                                 -1e-40f,
                                 1e-30f,
                                 90,
                                 -90,
                                 180,
                                 360,
                                 -720,
                                 1e30f,
                                 std::numeric_limits<float>::infinity(),
                                 std::numeric_limits<float>::quiet_NaN()};
    for (float a = -1000; a < 1000; a += 0.0137f)
        angles.push_back(a);
    int wrong = 0;
    for (float a : angles)
        for (const Vec3 v : {Vec3(a, 0, 0), Vec3(0, a, 0), Vec3(0, 0, a), Vec3(a, -0.0f, 0),
                             Vec3(0, a, -0.0f), Vec3(-0.0f, 0, a), Vec3(a, 0, 30), Vec3(10, a, 0)})
            if (bits(eulerToQuat(v)) != bits(products(v)) && ++wrong < 5)
                ADD_FAILURE() << v.x << " " << v.y << " " << v.z;
    EXPECT_EQ(wrong, 0);
}
