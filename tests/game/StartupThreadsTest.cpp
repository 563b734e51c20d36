#include "game/Game.h"
#include "platform/app/CommandLine.h"
#include "platform/app/Host.h"
#include "platform/audio/AudioClip.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/render/Sprite.h"
#include "platform/scene/Install.h"

#include <gtest/gtest.h>

using namespace platform;

// Start-up draws pictures and makes sounds on worker threads while the host opens; what they
// made must be in place, whole, once installing returns.
TEST(StartupThreads, WorkDoneWhileTheHostOpensIsInPlaceAfterwards) {
    Log::Capture quiet;
    Engine engine(EngineConfig{CC_SOURCE_DIR "/assets"});
    installScenes(engine);
    AppOptions options;
    options.headless = true;
    std::string error;
    auto host = installGame(engine, options, error);
    ASSERT_TRUE(host) << error;
    // A code-drawn UI sprite, menu pictures from two kinds of job, a synthesised clip.
    for (const char* name : {"Star", "Cone1", "StatsCard5"}) {
        auto sprite = engine.resources().load<Sprite>(name);
        ASSERT_TRUE(sprite) << name;
        EXPECT_GT(sprite->size.x, 0) << name;
    }
    EXPECT_TRUE(engine.resources().load<AudioClip>("COINS"));
}
