#pragma once

#include "platform/render/FrameData.h"

#include <cstdint>
#include <vector>

namespace platform {

// The light a frame's lamps throw on the ground, worked out once for each texel of a map over
// the ground they reach instead of for every pixel. A software rasteriser pays a lamp's shading
// at every pixel it reaches and runs the lamps' loop even where it reaches none: on the night
// levels that was a quarter of the frame, while one filtered look-up in this map costs about what
// the colour texture's does. The map holds the light on level ground at y 0, where the levels'
// roads and floors lie, so the ground's pools are as before; what stands above it takes the
// light of the ground beneath, less on faces turned from the sky, and no lamp's own direction.
struct LampMap {
    // Pools are 10-36 m across and smooth: metre texels, filtered, show no steps.
    static constexpr float kTexelMetres = 1;
    // Texels a side at most (64 KB); lamps spread wider get coarser texels.
    static constexpr int kMaxTexels = 128;
    // Light is stored as a share of this in 8 bits: the brightest lamp's pool (2.5) fits, and a
    // step (0.012) times a night scene's dark colours is under one step of the picture's.
    static constexpr float kScale = 3;

    Vec2 origin{0};  // world x, z of the first texel's corner
    float texel = 1; // metres a side
    // Powers of two (a software rasteriser compiles a program anew for each mix of sides that
    // are and are not, so the warm-up's map stands in for every level's). A ring of dark texels
    // borders the lit ones, so a point beyond the map, clamped to its edge, gets no light.
    int columns = 0, rows = 0;
    std::vector<uint8_t> rgba; // columns x rows, row by row along z

    // The light at world (x, z) on the ground, as the shader's filtered look-up finds it.
    Vec3 lightAt(Vec2 xz) const;
};

// What one lamp gives a point of level ground (normal up): the mesh shader's own sum.
Vec3 groundLight(const LampData& lamp, Vec2 xz);

LampMap lampMap(const std::vector<LampData>& lamps);

} // namespace platform
