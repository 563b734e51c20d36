#include "game/Game.h"
#include "platform/app/CommandLine.h"
#include "platform/app/Host.h"
#include "platform/app/SdlHost.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/prefs/Prefs.h"
#include "platform/render/GlBackend.h"
#include "platform/scene/Install.h"
#include "platform/scene/SceneManager.h"
#include "support/GlDriver.h"
#include "support/TestWorld.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <stb_image.h>
#include <stb_image_write.h>

namespace {

// Made with Mesa 22.3.6 (llvmpipe). Repeated runs, and the sanitizer build, give identical
// pixels there; the tolerance leaves room for another rasteriser's rounding and edge
// coverage: a pixel differs when a channel is off by more than 24 of 255, and at most 1% of
// the pixels may differ.
constexpr int kChannelTolerance = 24;
constexpr double kPixelShareTolerance = 0.01;
constexpr int kWidth = 640, kHeight = 360;

// The same picture from a desktop OpenGL 3.3 context and from an OpenGL ES 3.0 one (--gles):
// the shaders are written to run on both.
class GoldenScreenshot : public ::testing::TestWithParam<bool> {};

TEST_P(GoldenScreenshot, ShowcaseMatchesWithinTolerance) {
    const bool gles = GetParam();
    test::pinGlDriver();
    platform::Log::Capture log;
    std::unique_ptr<platform::Host> host; // outlives the engine: it owns the GL context
    platform::EngineConfig config;
    config.assetsDir = test::sourcePath("assets");
    platform::Engine engine(config);
    platform::installScenes(engine);
    engine.setPrefs(platform::Prefs::open(""));
    engine.setScreenSize({kWidth, kHeight});
    engine.layers().loadFile(config.assetsDir + "/layers.json");
    platform::SceneManager::of(engine).loadList(config.assetsDir + "/scenes/list.json");
    platform::AppOptions options;
    options.headless = true;
    options.screenshot = "(in memory)";
    options.width = kWidth;
    options.height = kHeight;
    options.gles = gles;
    std::string error;
    host = installGame(engine, options, error);
    if (!host) {
        GTEST_SKIP() << "no offscreen " << (gles ? "OpenGL ES" : "OpenGL") << " here: " << error;
    }
    EXPECT_EQ(log.contains("video: OpenGL ES"), gles); // the context asked for
    ASSERT_TRUE(engine.scenes().loadScene("Showcase"));
    ASSERT_TRUE(engine.scenes().applyPending());
    for (int i = 0; i < 20; ++i)
        engine.frame(1.0f / 60.0f);
    auto* sdl = dynamic_cast<platform::SdlHost*>(host.get());
    ASSERT_NE(sdl, nullptr);
    std::vector<uint8_t> got;
    int w = 0, h = 0;
    ASSERT_TRUE(sdl->backend()->readPixels(got, w, h));
    ASSERT_EQ(w, kWidth);
    ASSERT_EQ(h, kHeight);

    const std::string golden = test::sourcePath("tests/data/showcase-640x360.png");
    if (std::getenv("CC_UPDATE_GOLDEN") && !gles) {
        ASSERT_TRUE(stbi_write_png(golden.c_str(), w, h, 4, got.data(), w * 4));
        GTEST_SKIP() << "golden picture rewritten: " << golden;
    }
    int gw = 0, gh = 0, gn = 0;
    stbi_uc* want = stbi_load(golden.c_str(), &gw, &gh, &gn, 4);
    ASSERT_NE(want, nullptr) << golden << " missing (run with CC_UPDATE_GOLDEN=1 to make it)";
    ASSERT_EQ(gw, w);
    ASSERT_EQ(gh, h);
    long differing = 0;
    int worst = 0;
    for (long i = 0; i < static_cast<long>(w) * h; ++i) {
        int d = 0;
        for (int c = 0; c < 3; ++c)
            d = std::max(d, std::abs(int(got[i * 4 + c]) - int(want[i * 4 + c])));
        worst = std::max(worst, d);
        if (d > kChannelTolerance) ++differing;
    }
    stbi_image_free(want);
    const double share = static_cast<double>(differing) / (static_cast<double>(w) * h);
    EXPECT_LE(share, kPixelShareTolerance)
        << differing << " pixels differ (worst channel difference " << worst << ")";
    if (share > kPixelShareTolerance)
        stbi_write_png(gles ? "showcase-actual-gles.png" : "showcase-actual.png", w, h, 4,
                       got.data(), w * 4);
}

INSTANTIATE_TEST_SUITE_P(Contexts, GoldenScreenshot, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Gles" : "Desktop"; });

} // namespace
