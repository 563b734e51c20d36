/*
 * Checks per-frame measurements twice: the summary worked out from rows made by hand, and the file
 * that results when a real world is stepped between beginFrame and endFrame. The file starts with
 * a header, has one tab-separated line per frame, and ends with the summary as a comment line.
 * Opening a path that cannot be written gives a null pointer and a reason.
 */
#include "platform/app/FrameStats.h"
#include "platform/core/Engine.h"
#include "platform/render/RenderModule.h"
#include "support/TestWorld.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

using platform::FrameStats;

// Nearest rank: of 1..100 the median is 50 and the 99th percentile 99; frames whose
// fragments were not counted (-1) stay out of that column.
TEST(FrameStats, SummaryGivesMedianP99AndWorstPerColumn) {
    // Draw calls fall from 100 to 1 while own_ms climbs from 0.01 to 1.00, so the right ranks come
    // out only if each column is sorted by itself.
    std::vector<FrameStats::Row> rows(100);
    for (int i = 0; i < 100; ++i) {
        rows[i].frame = i;
        rows[i].render.drawCalls = 100 - i; // order does not matter
        rows[i].ownMs = (i + 1) * 0.01;
        // The last two rows hold -1. Counted in, they would still leave the median at 1000, so it
        // is the row of three equal figures that is compared.
        rows[i].render.fragments = i < 98 ? 1000 : -1;
    }
    const std::string s = FrameStats::summarize(rows);
    EXPECT_NE(s.find("frames 100"), std::string::npos) << s;
    EXPECT_NE(s.find("draw_calls 50/99/100"), std::string::npos) << s;
    EXPECT_NE(s.find("own_ms 0.500/0.990/1.000"), std::string::npos) << s;
    EXPECT_NE(s.find("fragments 1000/1000/1000"), std::string::npos) << s;
    // With no rows there is nothing to rank, and the summary is the frame count alone.
    EXPECT_EQ(FrameStats::summarize({}), "frames 0");
}

TEST(FrameStats, WritesALinePerFrameAndTheSummary) {
    test::TestWorld world(false);
    ASSERT_EQ(world.loadSceneJson(R"({"objects": [
      {"name": "Cam", "tag": "MainCamera", "components": [{"type": "Camera"}]},
      {"name": "Box", "position": [0, 0, 5], "components": [{"type": "MeshRenderer"}]}]})"),
              "");
    auto* r = world.engine().module<platform::RenderModule>();
    // The cast relies on the test world rendering through NullBackend. The flag is set before the
    // first step.
    static_cast<platform::NullBackend&>(r->backend()).keepFrames = true;
    const std::string path = ::testing::TempDir() + "frame-stats.tsv";
    std::string error;
    auto stats = FrameStats::open(path, world.engine(), error);
    ASSERT_NE(stats, nullptr) << error;
    for (int i = 0; i < 3; ++i) {
        stats->beginFrame();
        world.step();
        stats->endFrame();
    }
    EXPECT_NE(stats->finish().find("draw_calls 2/2/2"), std::string::npos); // box and sky
    // finish() needs the object, so it comes first. The object is then destroyed before the file
    // is read back.
    stats.reset();
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string l; std::getline(in, l);)
        lines.push_back(l);
    // The header, three frames and the summary.
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[0], FrameStats::header());
    // Frame 0 with 2 draw calls, and a tab after each.
    EXPECT_EQ(lines[1].rfind("0\t2\t", 0), 0u) << lines[1];
    EXPECT_EQ(lines[4].rfind("# frames 3", 0), 0u) << lines[4];
    std::filesystem::remove(path);

    EXPECT_EQ(FrameStats::open("/nonexistent/dir/f.tsv", world.engine(), error), nullptr);
    EXPECT_NE(error.find("cannot write"), std::string::npos);
}

} // namespace
