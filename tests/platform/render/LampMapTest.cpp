#include "platform/render/LampMap.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using platform::LampData;
using platform::LampMap;
using platform::Vec2;
using platform::Vec3;

LampData lampAt(Vec3 at, float range, Vec3 color = Vec3(1)) {
    LampData l;
    l.position = at;
    l.range = range;
    l.color = color;
    return l;
}

LampData spotAt(Vec3 at, Vec3 direction, float halfAngleDegrees) {
    LampData l = lampAt(at, 12, Vec3(2));
    l.direction = glm::normalize(direction);
    l.cosOuter = std::cos(halfAngleDegrees * 0.0174533f);
    l.cosInner = std::cos(halfAngleDegrees * 0.8f * 0.0174533f);
    return l;
}

// The map's light on the ground is the lamps' own, summed, wherever they reach: at texel
// centres to within a step of its 8 bits, between them to within what filtering over a metre
// leaves of a pool's curve. Beyond every lamp's reach it is dark, to its edges and past them.
// The sides stay powers of two and within the most texels, lamps spread wider getting coarser
// texels. Points are taken every 0.37 m over the lamps' reach and well beyond it.
TEST(LampMap, HoldsTheLampsLightOnTheGroundAndNothingBeyond) {
    struct Case {
        const char* name;
        std::vector<LampData> lamps;
        float between; // at most, off the exact light between texel centres
    } cases[] = {
        {"none", {}, 0},
        {"one on a post", {lampAt({3, 4.2f, -7}, 16, {1.2f, 1.05f, 0.7f})}, 0.03f},
        {"a street of them, pools overlapping",
         {lampAt({0, 4.2f, 0}, 16), lampAt({20, 4.2f, 0}, 16), lampAt({40, 4.2f, 2}, 18),
          lampAt({40, 4.2f, 30}, 16), lampAt({-12, 2, -25}, 6, Vec3(0.5f))},
         0.03f},
        {"a spot facing down lights its cone, one facing along the ground a stripe",
         {spotAt({0, 5, 0}, {0.3f, -1, 0}, 50), spotAt({10, 1.1f, 0}, {0, -0.1f, 1}, 25)},
         0.3f}, // a cone's edge near its lamp, sharper than a metre, is blurred across one
        {"spread wider than the most texels of a metre",
         {lampAt({-400, 5, 0}, 16), lampAt({400, 5, 90}, 16), lampAt({0, 5, -300}, 30)},
         0.3f}, // texels of 6 m blur each pool (the levels' eight nearest span 100 m)
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const LampMap m = platform::lampMap(c.lamps);
        ASSERT_GT(m.columns, 0);
        ASSERT_GT(m.rows, 0);
        EXPECT_EQ(m.columns & (m.columns - 1), 0);
        EXPECT_EQ(m.rows & (m.rows - 1), 0);
        EXPECT_LE(std::max(m.columns, m.rows), LampMap::kMaxTexels);
        EXPECT_GE(m.texel, LampMap::kTexelMetres);
        ASSERT_EQ(m.rgba.size(), static_cast<size_t>(m.columns) * m.rows * 4);
        auto exact = [&](Vec2 xz) {
            Vec3 sum(0);
            for (const LampData& l : c.lamps)
                sum += platform::groundLight(l, xz);
            return sum;
        };
        const float step = LampMap::kScale / 255;
        for (int z = 0; z < m.rows; ++z)
            for (int x = 0; x < m.columns; ++x) {
                const Vec2 centre = m.origin + (Vec2(x, z) + 0.5f) * m.texel;
                const Vec3 want = exact(centre), got = m.lightAt(centre);
                ASSERT_NEAR(got.x, want.x, step * 0.51f) << centre.x << "," << centre.y;
                ASSERT_NEAR(got.z, want.z, step * 0.51f) << centre.x << "," << centre.y;
                const uint8_t* texel = &m.rgba[(static_cast<size_t>(z) * m.columns + x) * 4];
                if (x == 0 || z == 0 || x == m.columns - 1 || z == m.rows - 1)
                    ASSERT_EQ(texel[0] | texel[1] | texel[2], 0) << "edge " << x << "," << z;
            }
        Vec2 lo(-30), hi(30);
        for (const LampData& l : c.lamps) {
            lo = glm::min(lo, Vec2(l.position.x, l.position.z) - l.range * 1.5f);
            hi = glm::max(hi, Vec2(l.position.x, l.position.z) + l.range * 1.5f);
        }
        const float stride = std::max(0.37f, (hi.x - lo.x) / 400);
        for (float z = lo.y; z <= hi.y; z += stride)
            for (float x = lo.x; x <= hi.x; x += stride) {
                const Vec3 want = exact({x, z}), got = m.lightAt({x, z});
                ASSERT_NEAR(got.y, want.y, c.between + step) << x << "," << z;
                // Two texels past every lamp's reach no light leaks through filtering.
                bool nearAny = false;
                for (const LampData& l : c.lamps)
                    nearAny |= glm::length(Vec2(l.position.x, l.position.z) - Vec2(x, z)) <
                               l.range + 2 * m.texel;
                if (!nearAny) ASSERT_EQ(got, Vec3(0)) << x << "," << z;
            }
    }
}

// What the map is made from: a lamp's light on level ground is its colour, by how square it
// falls, by the square of what is left of its range, inside its cone.
TEST(LampMap, GroundLightFallsWithDistanceSlantAndCone) {
    const LampData post = lampAt({0, 4, 0}, 8, Vec3(2));
    struct Case {
        const char* name;
        LampData lamp;
        Vec2 at;
        float want;
    } cases[] = {
        {"right under it: half its range left", post, {0, 0}, 2 * 0.25f},
        {"3 m aside: 5 m off, 4/5 square", post, {3, 0}, 2 * 0.8f * (3.0f / 8) * (3.0f / 8)},
        {"at its range", post, {0, 8}, 0},
        {"beyond it", post, {9, 0}, 0},
        {"one under the ground lights none of it", lampAt({0, -1, 0}, 8), {1, 0}, 0},
        {"under a spot facing down", spotAt({0, 3, 0}, {0, -1, 0}, 30), {0, 0}, 2 * 0.5625f},
        {"outside its cone", spotAt({0, 3, 0}, {0, -1, 0}, 30), {3, 0}, 0},
        {"under a spot facing up", spotAt({0, 3, 0}, {0, 1, 0}, 30), {0, 0}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(platform::groundLight(c.lamp, c.at).x, c.want, 1e-5f);
    }
}

} // namespace
