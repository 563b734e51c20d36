#pragma once

#include "platform/render/FrameData.h"

#include <cstdint>
#include <vector>

namespace platform {

// Which of a frame's lamps can reach each square of the ground, so that a pixel's shading loops
// over those alone. A software rasteriser runs a shader's loop for all the lamps its uniform
// count names, and masks, never skips, what a branch leaves out: eight street lamps cost every
// pixel of a night level eight times a lamp's work, though most pixels are in reach of one or
// two. A lamp adds nothing beyond its range, so leaving it out there leaves the picture as it was.
struct LampGrid {
    static constexpr int kMaxLamps = 8;      // a cell lists at most the frame's lamps
    static constexpr int kTexelsPerCell = 2; // 8 lamp numbers, 4 to a texel
    static constexpr uint8_t kNone = 255;    // ends a cell's list
    // Cells of 4 m against lamps of 10-20 m reach: a pixel meets the lamps of its 4 m square,
    // not the far side of a lamp's pool. More cells than kMaxCells a side grow instead.
    static constexpr float kCellMetres = 4;
    static constexpr int kMaxCells = 64;
    // A lamp is listed in a cell it misses by this little, so that a pixel on a cell's edge,
    // which the shader may round into its neighbour, still finds it (1 cm: far above rounding).
    static constexpr float kSlackMetres = 0.01f;

    Vec2 origin{0};  // world x, z of the first cell's corner
    float cell = 1;  // metres along each side of a cell
    int columns = 0; // along x; cells along z are rows
    int rows = 0;
    // columns x (rows * kTexelsPerCell) RGBA texels: a cell's lamp numbers (indices into the
    // frame's lamps), ascending, then kNone. A ring of empty cells borders those the lamps
    // reach, so a pixel outside the grid, clamped to its edge, finds none.
    std::vector<uint8_t> texels;

    // The lamps listed for the cell holding world (x, z), as the shader finds them.
    std::vector<int> lampsAt(Vec2 xz) const;
};

LampGrid lampGrid(const std::vector<LampData>& lamps);

} // namespace platform
