// A clip made on first use: its length is there at once, its samples only when something asks,
// and a silent engine plays it through without ever asking.
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioModule.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"

#include <gtest/gtest.h>

#include <atomic>

using namespace platform;

namespace {

constexpr float kFrame = 1.0f / 60.0f;

// A deferred clip of `count` samples of silence that counts how often it is made.
std::shared_ptr<AudioClip> counted(size_t count, std::atomic<int>& calls) {
    return std::make_shared<AudioClip>("Quiet", 1000, count, [count, &calls] {
        ++calls;
        return std::vector<int16_t>(count);
    });
}

TEST(DeferredClip, SilentEngineTimesItWithoutMakingIt) {
    Engine engine;
    engine.addModule<AudioModule>(AudioModule::Config{}); // no output: headless
    std::atomic<int> calls{0};
    auto clip = counted(500, calls);
    SceneObject* o = engine.createObject("Speaker");
    auto* s = o->addComponent<AudioSource>();
    s->clip = Asset<AudioClip>("Quiet", clip);
    s->play();
    for (int i = 0; i < 18; ++i) // 0.3 s of the 0.5 s clip
        engine.frame(kFrame);
    EXPECT_TRUE(s->isPlaying());
    for (int i = 0; i < 18; ++i)
        engine.frame(kFrame);
    EXPECT_FALSE(s->isPlaying());
    EXPECT_EQ(calls, 0);
    EXPECT_FALSE(clip->made());
}

TEST(DeferredClip, HeardEngineMakesItWhenItPlays) {
    Engine engine;
    AudioModule::Config c;
    c.output = AudioOutput::Loopback;
    AudioModule& audio = engine.addModule<AudioModule>(c);
    if (audio.output() != AudioOutput::Loopback) GTEST_SKIP() << "no loopback device";
    std::atomic<int> calls{0};
    auto clip = counted(500, calls);
    audio.playAt(clip, {0, 0, 0}, 1);
    engine.frame(kFrame);
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(clip->made()); // the output holds them now, not the clip
    audio.playAt(clip, {0, 0, 0}, 1);
    engine.frame(kFrame);
    EXPECT_EQ(calls, 1);                     // played again from the output's copy
    EXPECT_EQ(clip->samples().size(), 500u); // still there for anything else that asks
    EXPECT_EQ(calls, 2);
}

} // namespace
