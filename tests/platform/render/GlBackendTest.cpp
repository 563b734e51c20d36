#include "platform/render/GlBackend.h"
#include "platform/app/CommandLine.h"
#include "platform/app/SdlHost.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/render/Texture.h"
#include "support/GlDriver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

using platform::Texture;

TEST(Texture, StoresRowsDownToTheLowestWrittenOne) {
    struct Case {
        int height, writtenRow, stored;
    } cases[] = {
        {2048, -1, 1},                      // nothing written
        {2048, 0, 2},                       // a spare zero row below the written one
        {2048, 1, 4},                       // powers of two
        {2048, 140, 256},                   //
        {2048, 2046, 2048},                 // never past the height
        {2048, 2047, 2048}, {100, 70, 100}, // a height that is no power of two
        {2048, 5000, 1},                    // outside: ignored
    };
    for (const Case& c : cases) {
        Texture t(16, c.height);
        if (c.writtenRow >= 0) t.setPixel(3, c.writtenRow, 0x11223344u);
        EXPECT_EQ(t.storedRows(), c.stored) << c.height << " " << c.writtenRow;
    }
    Texture t(4, 64);
    t.setPixel(1, 0, 0x01020304u);
    t.setPixel(2, 9, 0x05060708u); // grows: the earlier pixel stays
    ASSERT_EQ(t.storedRows(), 16);
    const Texture& read = t;
    EXPECT_EQ(read.pixels()[4 + 3], 0x04);
    EXPECT_EQ(read.pixels()[(9 * 4 + 2) * 4], 0x05);
    t.pixels(); // writing the whole picture makes every row real
    EXPECT_EQ(t.storedRows(), 64);
}

// A block write is the same as writing its pixels one by one, clipped at every edge.
TEST(Texture, BlockWriteMatchesPixelWrites) {
    std::vector<uint32_t> block(5 * 3);
    for (size_t i = 0; i < block.size(); ++i)
        block[i] = 0x01020304u * static_cast<uint32_t>(i + 1);
    const std::pair<int, int> corners[] = {{2, 3}, {-2, -1}, {6, 14}, {-9, 0}, {0, 20}};
    for (auto [x, y] : corners) {
        Texture one(8, 16), each(8, 16);
        one.setPixels(x, y, 5, 3, block.data(), 5);
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 5; ++c)
                each.setPixel(x + c, y + r, block[r * 5 + c]);
        ASSERT_EQ(one.storedRows(), each.storedRows()) << x << "," << y;
        const Texture &a = one, &b = each;
        EXPECT_TRUE(std::equal(a.pixels(), a.pixels() + 8 * a.storedRows() * 4, b.pixels()))
            << x << "," << y;
    }
}

TEST(GlBackend, SoftwareRenderersAreRecognised) {
    const std::pair<const char*, bool> cases[] = {
        {"llvmpipe (LLVM 15.0.6, 256 bits)", true},
        {"softpipe", true},
        {"Software Rasterizer", true},
        {"Mesa DRI Generic Hardware", false},
        {"", false},
    };
    for (auto& [renderer, software] : cases)
        EXPECT_EQ(platform::GlBackend::isSoftwareRenderer(renderer), software) << renderer;
}

// A texture whose lower rows were never written goes to the GPU short; drawn over the whole
// frame it must still look like the full picture, with nothing below the written rows.
TEST(GlBackend, ShortTextureDrawsLikeTheFullPicture) {
    test::pinGlDriver();
    platform::Log::Capture log;
    platform::Engine engine;
    platform::AppOptions options;
    options.width = options.height = 64;
    std::string error;
    auto host = platform::SdlHost::create(engine, options, true, error);
    if (!host) GTEST_SKIP() << "no offscreen OpenGL here: " << error;
    platform::GlBackend& gl = *host->backend();

    Texture tex(64, 64);
    tex.smooth = false;
    for (int x = 0; x < 64; ++x) {
        tex.setPixel(x, 0, 0x00ff00ffu);
        tex.setPixel(x, 9, 0xff0000ffu);
    }
    ASSERT_EQ(tex.storedRows(), 16);
    platform::QuadBatch batch;
    batch.texture = &tex;
    const uint32_t white = 0xffffffffu;
    const platform::QuadVertex tl{{0, 0, 0}, {0, 0}, white}, tr{{64, 0, 0}, {1, 0}, white},
        bl{{0, 64, 0}, {0, 1}, white}, br{{64, 64, 0}, {1, 1}, white};
    batch.vertices = {tl, tr, br, tl, br, bl};
    std::vector<uint8_t> px;
    int w = 0, h = 0;
    gl.beginFrame(64, 64);
    gl.drawOverlay({batch});
    ASSERT_TRUE(gl.readPixels(px, w, h));
    std::vector<uint8_t> clear;
    gl.beginFrame(64, 64);
    ASSERT_TRUE(gl.readPixels(clear, w, h));
    auto rgb = [](const std::vector<uint8_t>& p, int y) {
        const size_t i = (static_cast<size_t>(y) * 64 + 20) * 4;
        return std::array<int, 3>{p[i], p[i + 1], p[i + 2]};
    };
    EXPECT_EQ(rgb(px, 0), (std::array<int, 3>{0, 255, 0}));
    EXPECT_EQ(rgb(px, 9), (std::array<int, 3>{255, 0, 0}));
    for (int y : {1, 8, 10, 15, 16, 40, 63})
        EXPECT_EQ(rgb(px, y), rgb(clear, y)) << "row " << y;
}

// The light set (one sample, small shadow map, filtered shadow comparison) must build on both
// contexts the game asks for, and leave a picture to read when not drawing into a window.
TEST(GlBackend, LightTargetsBuildOnDesktopAndGles) {
    test::pinGlDriver();
    for (bool gles : {false, true}) {
        platform::Log::Capture log;
        platform::Engine engine;
        platform::AppOptions options;
        options.width = options.height = 32;
        options.gles = gles;
        std::string error;
        auto host = platform::SdlHost::create(engine, options, true, error);
        if (!host) GTEST_SKIP() << "no offscreen context here: " << error;
        platform::GlTargets light = platform::kLightGlTargets;
        light.drawToWindow = false;
        auto gl = platform::GlBackend::create(gles, light, error);
        ASSERT_NE(gl, nullptr) << (gles ? "GLES: " : "desktop: ") << error;
        EXPECT_EQ(gl->samples(), 1);
        EXPECT_EQ(gl->shadowMapSize(), 1024);
        platform::SceneFrame frame;
        frame.hasCamera = frame.hasSun = frame.sunShadows = true;
        std::vector<uint8_t> px;
        int w = 0, h = 0;
        gl->beginFrame(32, 32);
        gl->drawScene(frame);
        EXPECT_TRUE(gl->readPixels(px, w, h));
        EXPECT_EQ(w, 32);
        gl->shutdown();
    }
}

} // namespace
