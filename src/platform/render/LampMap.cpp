/*
 * Bakes the lamps' light on flat ground into a small picture and samples it back. lampMap measures
 * the box the lamps reach, picks a texel size, sums groundLight at texel centres in floats, then
 * packs the sums into bytes. lightAt undoes the packing and blends the four nearest texels. The
 * two must agree on the scale, the origin and the half-texel shift to the centres.
 */
#include "platform/render/LampMap.h"

#include "platform/core/Math.h"

#include <algorithm>
#include <cmath>

namespace platform {

namespace {

// As GLSL's smoothstep.
float smoothstep(float edge0, float edge1, float x) {
    const float t = std::clamp((x - edge0) / (edge1 - edge0), 0.0f, 1.0f);
    return t * t * (3 - 2 * t);
}

} // namespace

Vec3 groundLight(const LampData& lamp, Vec2 xz) {
    const Vec3 toLamp = lamp.position - Vec3(xz.x, 0, xz.y);
    const float dist = glm::length(toLamp);
    // The floor on the distance avoids dividing by zero when the lamp sits on the point itself.
    const Vec3 l = toLamp / std::max(dist, 0.0001f);
    // Squared after this, a lamp of range 10 gives 0.25 at 5 m. It is zero from the range
    // outwards, which is why lampMap may skip texels farther off.
    float fall = std::clamp(1 - dist / lamp.range, 0.0f, 1.0f);
    fall *= fall;
    // No cosine is below -1, so a cosOuter of -1.5 or less marks a lamp without a cone.
    const float cone = lamp.cosOuter > -1.5f
                           ? smoothstep(lamp.cosOuter, lamp.cosInner, glm::dot(-l, lamp.direction))
                           : 1.0f;
    // The ground's normal points up, so l.y is the cosine of the angle of incidence; a lamp below
    // the ground gives nothing.
    return lamp.color * std::max(l.y, 0.0f) * fall * cone;
}

Vec3 LampMap::lightAt(Vec2 xz) const {
    // Linear filtering between texel centres, clamped to the edge.
    const Vec2 at = (xz - origin) / texel - 0.5f;
    // Whole numbers in `at` are texel centres. With origin 0 and 1 m texels, x 2.25 gives 1.75: a
    // quarter of texel 1 and three quarters of texel 2.
    const Vec2 lo = glm::floor(at), f = at - lo;
    auto texelAt = [&](int x, int z) {
        x = std::clamp(x, 0, columns - 1);
        z = std::clamp(z, 0, rows - 1);
        const uint8_t* p = &rgba[(static_cast<size_t>(z) * columns + x) * 4];
        return Vec3(p[0], p[1], p[2]) * (kScale / 255.0f);
    };
    const int x = static_cast<int>(lo.x), z = static_cast<int>(lo.y);
    return glm::mix(glm::mix(texelAt(x, z), texelAt(x + 1, z), f.x),
                    glm::mix(texelAt(x, z + 1), texelAt(x + 1, z + 1), f.x), f.y);
}

LampMap lampMap(const std::vector<LampData>& lamps) {
    LampMap m;
    Vec2 lo(0), hi(0);
    for (size_t i = 0; i < lamps.size(); ++i) {
        const Vec2 p(lamps[i].position.x, lamps[i].position.z);
        lo = i ? glm::min(lo, p - lamps[i].range) : p - lamps[i].range;
        hi = i ? glm::max(hi, p + lamps[i].range) : p + lamps[i].range;
    }
    // Two texels of the most go to the dark ring, and one to rounding up.
    const Vec2 size = hi - lo;
    m.texel = std::max(LampMap::kTexelMetres,
                       std::max(size.x, size.y) / static_cast<float>(LampMap::kMaxTexels - 3));
    m.origin = lo - m.texel;
    // A box 40 m wide needs 42 columns and gets 64; the spare ones lie at the far side and stay
    // dark. One 250 m wide gets 2 m texels, 127 columns and so 128.
    m.columns = powerOfTwoAtLeast(static_cast<int>(std::ceil(size.x / m.texel)) + 2);
    m.rows = powerOfTwoAtLeast(static_cast<int>(std::ceil(size.y / m.texel)) + 2);
    // Overlapping lamps add up here unclamped, so the limit applies to the sum and not to each
    // lamp.
    std::vector<Vec3> light(static_cast<size_t>(m.columns) * m.rows, Vec3(0));
    for (const LampData& lamp : lamps) {
        // Only the texels whose centres the lamp can reach.
        const Vec2 p(lamp.position.x, lamp.position.z);
        const Vec2 first = glm::floor((p - lamp.range - m.origin) / m.texel);
        const Vec2 last = glm::ceil((p + lamp.range - m.origin) / m.texel);
        const int x0 = std::max(0, static_cast<int>(first.x)),
                  x1 = std::min(m.columns - 1, static_cast<int>(last.x));
        const int z0 = std::max(0, static_cast<int>(first.y)),
                  z1 = std::min(m.rows - 1, static_cast<int>(last.y));
        for (int z = z0; z <= z1; ++z)
            for (int x = x0; x <= x1; ++x)
                light[static_cast<size_t>(z) * m.columns + x] +=
                    groundLight(lamp, m.origin + (Vec2(x, z) + 0.5f) * m.texel);
    }
    m.rgba.resize(light.size() * 4);
    for (size_t i = 0; i < light.size(); ++i) {
        // Light of 1.5 is half of kScale and is stored as 128; sums above kScale are cut to 255.
        for (int c = 0; c < 3; ++c)
            m.rgba[i * 4 + c] = static_cast<uint8_t>(
                std::lround(std::clamp(light[i][c] / LampMap::kScale, 0.0f, 1.0f) * 255));
        m.rgba[i * 4 + 3] = 255;
    }
    return m;
}

} // namespace platform
