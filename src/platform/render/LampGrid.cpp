/*
 * Sorts lamps into square ground cells and reads a cell's list back. lampGrid first measures the
 * box all lamps reach, picks a cell size that keeps the grid within its limit, then writes each
 * lamp's index into the cells its circle touches. lampsAt finds the cell of a point and reads its
 * list up to the end mark. Both must use the same texel layout, as must the shader that reads it.
 */
#include "platform/render/LampGrid.h"

#include <algorithm>
#include <cmath>

namespace platform {

std::vector<int> LampGrid::lampsAt(Vec2 xz) const {
    // As the mesh shader does it: the cell under the point, clamped to the grid.
    const Vec2 at = glm::floor((xz - origin) / cell);
    // The clamp needs at least one column and row; lampGrid makes two of each even for no lamps.
    const int x = std::clamp(static_cast<int>(at.x), 0, columns - 1);
    const int z = std::clamp(static_cast<int>(at.y), 0, rows - 1);
    std::vector<int> out;
    for (int k = 0; k < kMaxLamps; ++k) {
        // Lamp slot k lies in texel row k / 4 of the cell, channel k % 4. With 10 columns, cell x
        // 3, z 2 and k 5, the texel is (2 * 2 + 1) * 10 + 3 = 53 and the byte 53 * 4 + 1 = 213.
        const size_t texel = static_cast<size_t>(z * kTexelsPerCell + k / 4) * columns + x;
        const uint8_t lamp = texels[texel * 4 + k % 4];
        if (lamp == kNone) break;
        out.push_back(lamp);
    }
    return out;
}

LampGrid lampGrid(const std::vector<LampData>& lamps) {
    LampGrid g;
    // Lamps after the eighth are ignored, so the order of the input decides which count.
    const int n = static_cast<int>(std::min<size_t>(lamps.size(), LampGrid::kMaxLamps));
    Vec2 lo(0), hi(0);
    for (int i = 0; i < n; ++i) {
        const Vec2 p(lamps[i].position.x, lamps[i].position.z);
        const float reach = lamps[i].range + LampGrid::kSlackMetres;
        // The first lamp sets the box outright; otherwise world 0, 0 would be drawn into it.
        lo = i ? glm::min(lo, p - reach) : p - reach;
        hi = i ? glm::max(hi, p + reach) : p + reach;
    }
    const Vec2 size = hi - lo;
    // Two columns of the most go to the ring, and one to rounding up.
    g.cell = std::max(LampGrid::kCellMetres,
                      std::max(size.x, size.y) / static_cast<float>(LampGrid::kMaxCells - 3));
    g.origin = lo - g.cell; // the empty ring
    // A box 30 m wide keeps 4 m cells: ceil(7.5) + 2 = 10 columns. One 610 m wide gets 10 m cells
    // and 63 columns.
    g.columns = static_cast<int>(std::ceil(size.x / g.cell)) + 2;
    g.rows = static_cast<int>(std::ceil(size.y / g.cell)) + 2;
    g.texels.assign(static_cast<size_t>(g.columns) * g.rows * LampGrid::kTexelsPerCell * 4,
                    LampGrid::kNone);
    // How many lamps each cell lists so far, which is also its next free slot.
    std::vector<uint8_t> listed(static_cast<size_t>(g.columns) * g.rows, 0);
    for (int i = 0; i < n; ++i) {
        const Vec2 p(lamps[i].position.x, lamps[i].position.z);
        const float reach = lamps[i].range + LampGrid::kSlackMetres;
        const int x0 =
            std::max(0, static_cast<int>(std::floor((p.x - reach - g.origin.x) / g.cell)));
        const int x1 = std::min(g.columns - 1,
                                static_cast<int>(std::floor((p.x + reach - g.origin.x) / g.cell)));
        const int z0 =
            std::max(0, static_cast<int>(std::floor((p.y - reach - g.origin.y) / g.cell)));
        const int z1 =
            std::min(g.rows - 1, static_cast<int>(std::floor((p.y + reach - g.origin.y) / g.cell)));
        for (int z = z0; z <= z1; ++z)
            for (int x = x0; x <= x1; ++x) {
                // The point of the cell nearest the lamp, seen from above: a lamp reaches the
                // cell's whole column of heights when it reaches that.
                const Vec2 cornerLo = g.origin + Vec2(x, z) * g.cell;
                const Vec2 nearest = glm::clamp(p, cornerLo, cornerLo + g.cell);
                // The loops cover the square around the lamp's circle; this drops the corner cells
                // the circle misses.
                if (glm::length(nearest - p) > reach) continue;
                const size_t c = static_cast<size_t>(z) * g.columns + x;
                // Lamps come in index order and each meets a cell once, so lists are ascending,
                // without gaps and at most eight long.
                const int k = listed[c]++;
                const size_t texel =
                    static_cast<size_t>(z * LampGrid::kTexelsPerCell + k / 4) * g.columns + x;
                g.texels[texel * 4 + k % 4] = static_cast<uint8_t>(i);
            }
    }
    return g;
}

} // namespace platform
