#include "platform/render/LampGrid.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

using platform::LampData;
using platform::LampGrid;
using platform::Vec2;
using platform::Vec3;

LampData lampAt(Vec3 at, float range) {
    LampData l;
    l.position = at;
    l.range = range;
    return l;
}

// Every point a lamp reaches finds it in its cell's list (the picture depends on that), the
// lists are in the frame's order (so the light adds up in the same order), and a lamp is not
// listed more than a cell's diagonal beyond its reach (the saving depends on that). Points are
// taken every 0.37 m over the lamps' reach and well beyond it.
TEST(LampGrid, ListsEveryLampThatReachesAPointAndFewThatDoNot) {
    struct Case {
        const char* name;
        std::vector<LampData> lamps;
    } cases[] = {
        {"none", {}},
        {"one", {lampAt({3, 4, -7}, 16)}},
        {"a street of them",
         {lampAt({0, 5, 0}, 16), lampAt({20, 5, 0}, 16), lampAt({40, 5, 2}, 18),
          lampAt({40, 5, 30}, 16), lampAt({-12, 2, -25}, 6)}},
        {"eight on one spot, all in one cell's list",
         {lampAt({0, 1, 0}, 4), lampAt({1, 1, 0}, 4), lampAt({0, 1, 1}, 4), lampAt({-1, 1, 0}, 4),
          lampAt({0, 1, -1}, 4), lampAt({1, 2, 1}, 5), lampAt({-1, 2, -1}, 5),
          lampAt({0, 3, 0}, 6)}},
        {"a ninth is not the frame's",
         {lampAt({0, 1, 0}, 4), lampAt({1, 1, 0}, 4), lampAt({2, 1, 0}, 4), lampAt({3, 1, 0}, 4),
          lampAt({4, 1, 0}, 4), lampAt({5, 1, 0}, 4), lampAt({6, 1, 0}, 4), lampAt({7, 1, 0}, 4),
          lampAt({8, 1, 0}, 4)}},
        {"spread wider than the grid's cells of 4 m",
         {lampAt({-400, 5, 0}, 16), lampAt({400, 5, 90}, 16), lampAt({0, 5, -300}, 30)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const LampGrid g = platform::lampGrid(c.lamps);
        ASSERT_GT(g.columns, 0);
        ASSERT_GT(g.rows, 0);
        ASSERT_EQ(g.texels.size(),
                  static_cast<size_t>(g.columns) * g.rows * LampGrid::kTexelsPerCell * 4);
        EXPECT_GE(g.cell, LampGrid::kCellMetres);
        EXPECT_LE(std::max(g.columns, g.rows), LampGrid::kMaxCells);
        const int n = static_cast<int>(std::min<size_t>(c.lamps.size(), LampGrid::kMaxLamps));
        Vec2 lo(-20), hi(20);
        for (const LampData& l : c.lamps) {
            lo = glm::min(lo, Vec2(l.position.x, l.position.z) - l.range * 1.5f);
            hi = glm::max(hi, Vec2(l.position.x, l.position.z) + l.range * 1.5f);
        }
        const float step = std::max(0.37f, (hi.x - lo.x) / 600);
        int checked = 0;
        for (float x = lo.x; x <= hi.x; x += step)
            for (float z = lo.y; z <= hi.y; z += step) {
                const std::vector<int> listed = g.lampsAt({x, z});
                ASSERT_TRUE(std::is_sorted(listed.begin(), listed.end()));
                for (int i = 0; i < static_cast<int>(c.lamps.size()); ++i) {
                    const LampData& l = c.lamps[i];
                    const float d = glm::length(Vec2(x, z) - Vec2(l.position.x, l.position.z));
                    const bool found = std::count(listed.begin(), listed.end(), i) == 1;
                    if (i >= n)
                        ASSERT_FALSE(found) << i;
                    else if (d < l.range)
                        ASSERT_TRUE(found) << i << " at " << x << "," << z;
                    else if (d > l.range + g.cell * 1.5f)
                        ASSERT_FALSE(found) << i << " at " << x << "," << z;
                }
                ++checked;
            }
        EXPECT_GT(checked, 1000);
    }
}

} // namespace
