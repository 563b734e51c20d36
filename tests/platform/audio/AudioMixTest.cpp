/*
 * Plays generated sine tones through the audio module and checks what is heard and which voices
 * live on. One fixture captures the mix in memory, so its tests can measure level and frequency;
 * the other has no device, so its tests check playing state, voice counts and volume limits. Sound
 * moves on as engine frames are run, so a test makes a change, runs frames, then measures a window
 * shorter than that run, which keeps the sound from before the change out of the result. Most
 * levels are judged as ratios to one measured earlier in the same test.
 */
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioModule.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/TypeInfo.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace platform;

namespace {

constexpr float kFrame = 1.0f / 60.0f;

// At 441 Hz one cycle is exactly 100 samples, so a clip of 1 s holds 441 whole cycles and loops
// without a jump that would disturb the measured level or add zero crossings.
std::shared_ptr<AudioClip> sineClip(float hz, float seconds, float amp = 0.5f) {
    std::vector<float> s(static_cast<size_t>(seconds * 44100));
    for (size_t i = 0; i < s.size(); ++i)
        s[i] = amp * static_cast<float>(std::sin(2 * M_PI * hz * i / 44100.0));
    return AudioClip::fromFloats("Sine", 44100, s);
}

// An engine mixing into memory through the loopback device.
class LoopbackMix : public ::testing::Test {
protected:
    void SetUp() override {
        AudioModule::Config c;
        c.output = AudioOutput::Loopback;
        c.capture = true;
        audio = &engine.addModule<AudioModule>(c);
        // Without loopback the module reports another output. Skipping inside SetUp also keeps the
        // test body from running, so no test measures an empty capture.
        if (audio->output() != AudioOutput::Loopback) GTEST_SKIP() << "no loopback device";
        engine.types().add<AudioSource>("AudioSource");
    }
    AudioSource* source(const std::shared_ptr<AudioClip>& clip, float volume, float pitch = 1) {
        SceneObject* o = engine.createObject("Speaker");
        auto* s = o->addComponent<AudioSource>();
        s->clip = Asset<AudioClip>("Sine", clip);
        s->setVolume(volume);
        s->pitch = pitch;
        // Looping keeps the tone sounding however long a test runs; the tests that need a sound to
        // end use one-shots.
        s->loop = true;
        return s;
    }
    // RMS of one channel (0 left, 1 right) over the last `seconds` of the mix.
    float recentRms(float seconds, int channel = 0) const {
        // The capture is interleaved left and right, so half its size is the number of frames. The
        // window must fit in what has been captured, because the start index is an unsigned
        // subtraction.
        const auto& m = audio->captured();
        const size_t frames = static_cast<size_t>(seconds * 44100);
        double sum = 0;
        for (size_t i = m.size() / 2 - frames; i < m.size() / 2; ++i)
            sum += static_cast<double>(m[2 * i + channel]) * m[2 * i + channel];
        return static_cast<float>(std::sqrt(sum / frames));
    }
    // A sine changes sign twice a cycle, so the frequency is half the crossings per second. At 441
    // Hz, 0.3 s holds about 265 crossings, and one more or less moves the result by 1.7 Hz, hence
    // the tolerances of several hertz.
    float recentFrequency(float seconds) const {
        const auto& m = audio->captured();
        const size_t frames = static_cast<size_t>(seconds * 44100);
        int crossings = 0;
        // Starts one frame into the window because each left sample is compared with the one
        // before it.
        for (size_t i = m.size() / 2 - frames + 1; i < m.size() / 2; ++i)
            if ((m[2 * i - 2] < 0) != (m[2 * i] < 0)) ++crossings;
        return crossings / 2.0f / seconds;
    }
    void run(float seconds) {
        for (int i = 0; i < static_cast<int>(seconds / kFrame); ++i)
            engine.frame(kFrame);
    }

    // GoogleTest builds a new fixture for each test, so volumes, voices and the capture don't
    // carry over.
    Engine engine;
    AudioModule* audio = nullptr;
};

TEST_F(LoopbackMix, VolumeScalesAmplitudeAndListenerZeroSilences) {
    auto clip = sineClip(441, 1);
    AudioSource* s = source(clip, 1);
    s->play();
    run(0.5f);
    const float full = recentRms(0.25f);
    // Guards the ratios below: dividing by a nearly silent baseline would prove nothing.
    ASSERT_GT(full, 0.1f);
    s->setVolume(0.5f);
    run(0.5f);
    EXPECT_NEAR(recentRms(0.25f) / full, 0.5f, 0.02f);
    audio->setVolume(0);
    run(0.3f);
    EXPECT_LT(recentRms(0.2f), 1e-4f);
}

// Music and effects each follow their own volume; the listener volume still silences both.
TEST_F(LoopbackMix, MixVolumesScaleTheirOwnVoicesOnlyAndListenerZeroSilencesAll) {
    AudioSource* music = source(sineClip(441, 1), 1);
    music->mix = AudioMix::Music;
    music->play();
    run(0.5f);
    const float full = recentRms(0.25f);
    ASSERT_GT(full, 0.1f);
    audio->setMixVolume(AudioMix::Effects, 0); // the music is not an effect
    run(0.3f);
    EXPECT_NEAR(recentRms(0.2f) / full, 1, 0.02f);
    audio->setMixVolume(AudioMix::Music, 0.25f);
    run(0.3f);
    EXPECT_NEAR(recentRms(0.2f) / full, 0.25f, 0.02f);
    // A one-shot is an effect: heard again once effects are up, and not scaled by the music.
    audio->setMixVolume(AudioMix::Music, 0);
    audio->setMixVolume(AudioMix::Effects, 1);
    audio->playAt(sineClip(441, 1), {0, 0, 0}, 1);
    run(0.3f);
    EXPECT_NEAR(recentRms(0.2f) / full, 1, 0.05f);
    audio->setMixVolume(AudioMix::Effects, 0.5f); // also reaches a one-shot already playing
    run(0.2f);
    EXPECT_NEAR(recentRms(0.1f) / full, 0.5f, 0.05f);
    // The music is turned up again and the 1 s one-shot is only 0.5 s in, so both would be heard;
    // the silence that follows can come only from the listener volume.
    audio->setMixVolume(AudioMix::Music, 1);
    audio->setVolume(0);
    run(0.3f);
    EXPECT_LT(recentRms(0.2f), 1e-4f);
}

TEST_F(LoopbackMix, PitchTwoDoublesTheFrequency) {
    AudioSource* s = source(sineClip(441, 1), 1);
    s->play();
    run(0.5f);
    EXPECT_NEAR(recentFrequency(0.3f), 441, 8);
    // The pitch changes with no new play(), so the voice already running has to pick it up.
    s->pitch = 2;
    run(0.5f);
    EXPECT_NEAR(recentFrequency(0.3f), 882, 12);
}

TEST_F(LoopbackMix, OneShotAtAPointEndsAndFreesItsVoice) {
    audio->playAt(sineClip(441, 0.2f), {0, 0, 0}, 1);
    EXPECT_EQ(audio->activeVoices(), 1);
    run(0.1f);
    EXPECT_GT(recentRms(0.05f), 0.1f);
    // The 0.2 s clip is over well before this run ends, so the last 0.1 s must be silent and the
    // voice given back.
    run(0.4f);
    EXPECT_EQ(audio->activeVoices(), 0);
    EXPECT_LT(recentRms(0.1f), 1e-4f);
}

TEST_F(LoopbackMix, OneShotOnASourceLeavesItsClipPlaying) {
    AudioSource* s = source(sineClip(441, 1), 0.5f);
    s->play();
    s->playOneShot(sineClip(660, 0.1f));
    EXPECT_EQ(audio->activeVoices(), 2);
    run(0.4f);
    EXPECT_EQ(audio->activeVoices(), 1);
    EXPECT_TRUE(s->isPlaying());
}

TEST_F(LoopbackMix, DistantSourceIsQuieterThanOneWithinMinDistance) {
    AudioSource* s = source(sineClip(441, 1), 1);
    s->minDistance = 5;
    // At 4 the source is inside minDistance and plays at full level. At 40 the level falls to
    // minDistance over distance, 5 / 40 = 0.125.
    s->node().setPosition({0, 0, 4});
    s->play();
    run(0.4f);
    const float near = recentRms(0.2f);
    s->node().setPosition({0, 0, 40});
    run(0.4f);
    EXPECT_NEAR(recentRms(0.2f) / near, 5.0f / 40.0f, 0.02f);
}

// Music and interface sounds are not in the world: a flat source sounds the same wherever it
// and the listener are, on both sides, as a spatial source does at the listener's own place.
TEST_F(LoopbackMix, AFlatSourceIsHeardAtItsVolumeWherever) {
    AudioSource* s = source(sineClip(441, 1), 0.5f);
    s->play();
    run(0.4f);
    const float atListener = recentRms(0.2f);
    ASSERT_GT(atListener, 0.1f);
    s->spatial = false;
    // The last place lies off to one side, where a spatial source would differ between left and
    // right, so both channels are measured.
    for (Vec3 at : {Vec3{0, 0, 6.4f}, Vec3{0, 0, 40}, Vec3{-30, 2, -6}}) {
        s->node().setPosition(at);
        run(0.3f);
        EXPECT_NEAR(recentRms(0.2f) / atListener, 1, 0.02f) << at.x << " " << at.z;
        EXPECT_NEAR(recentRms(0.2f, 1) / atListener, 1, 0.02f) << "no panning";
    }
    s->spatial = true; // back in the world: 40 m away is far quieter
    s->node().setPosition({0, 0, 40});
    run(0.3f);
    EXPECT_LT(recentRms(0.2f) / atListener, 0.1f);
}

TEST_F(LoopbackMix, AFlatOneShotIgnoresTheListenersPlace) {
    SceneObject* cam = engine.createObject("Camera");
    cam->setTag("MainCamera");
    cam->node().setPosition({100, 0, 100});
    const auto clip = sineClip(441, 0.5f);
    audio->playAt(clip, {100, 0, 100}, 0.5f);
    run(0.2f);
    const float atListener = recentRms(0.1f);
    ASSERT_GT(atListener, 0.05f);
    // Lets the 0.5 s one-shot finish, so the next measurement hears only the next one.
    run(0.5f);
    audio->playFlat(clip, 0.5f);
    run(0.2f);
    EXPECT_NEAR(recentRms(0.1f) / atListener, 1, 0.02f);
    run(0.5f);
    audio->playAt(clip, {0, 0, 0}, 0.5f); // the same one-shot in the world, 141 m away
    run(0.2f);
    EXPECT_LT(recentRms(0.1f) / atListener, 0.05f);
}

// Without a device playback is simulated, so game logic sees the same states.
class NullAudio : public ::testing::Test {
protected:
    void SetUp() override {
        audio = &engine.addModule<AudioModule>(AudioModule::Config{});
        engine.types().add<AudioSource>("AudioSource");
        src = engine.createObject("Speaker")->addComponent<AudioSource>();
        src->clip = Asset<AudioClip>("Sine", sineClip(441, 0.5f));
    }
    Engine engine;
    AudioModule* audio = nullptr;
    AudioSource* src = nullptr;
};

TEST_F(NullAudio, ClipEndsAfterItsLengthDividedByPitch) {
    // At double pitch the 0.5 s clip lasts 0.25 s, or 15 frames: still playing after 12, over
    // after 16.
    src->pitch = 2;
    src->play();
    for (int i = 0; i < 12; ++i)
        engine.frame(kFrame);
    EXPECT_TRUE(src->isPlaying());
    for (int i = 0; i < 4; ++i)
        engine.frame(kFrame);
    EXPECT_FALSE(src->isPlaying());
    EXPECT_EQ(audio->activeVoices(), 0);
}

TEST_F(NullAudio, LoopingClipPlaysOnAndStopEndsIt) {
    src->loop = true;
    src->play();
    // 120 frames are 2 s, four times the clip's length.
    for (int i = 0; i < 120; ++i)
        engine.frame(kFrame);
    EXPECT_TRUE(src->isPlaying());
    src->stop();
    EXPECT_FALSE(src->isPlaying());
}

TEST_F(NullAudio, DisablingOrDestroyingTheSourceStopsItsVoices) {
    src->loop = true;
    src->play();
    src->playOneShot(sineClip(441, 1));
    EXPECT_EQ(audio->activeVoices(), 2);
    // Disabling must end both the looping clip and the one-shot at once; no frame runs before the
    // count.
    src->setEnabled(false);
    EXPECT_EQ(audio->activeVoices(), 0);
    src->setEnabled(true);
    src->play();
    // The clip loops and nobody calls stop(), so only the destruction can end this voice.
    engine.destroy(src->object());
    engine.frame(kFrame);
    engine.frame(kFrame);
    EXPECT_EQ(audio->activeVoices(), 0);
}

TEST_F(NullAudio, VolumesStayWithinZeroAndOne) {
    // NaN needs its own case: it fails every ordered comparison, so a plain clamp would let it
    // through.
    const std::pair<float, float> cases[] = {{-1, 0}, {0.3f, 0.3f}, {2, 1}, {NAN, 0}};
    for (auto [in, out] : cases) {
        src->setVolume(in);
        EXPECT_EQ(src->volume(), out) << in;
    }
    audio->setVolume(5);
    EXPECT_EQ(audio->volume(), 1);
    audio->setVolume(-1);
    EXPECT_EQ(audio->volume(), 0);
}

TEST(AudioOutputs, MissingDeviceFallsBackToSilence) {
    // A device module never fails to construct; without its output it says so once and runs
    // silent. An output no driver has is missing whatever the machine's audio set-up.
    Log::Capture log;
    Engine engine;
    AudioModule::Config c;
    c.output = AudioOutput::Device;
    c.deviceName = "cone-courier test: no such output";
    auto& m = engine.addModule<AudioModule>(c);
    EXPECT_EQ(m.output(), AudioOutput::Null);
    EXPECT_TRUE(m.silent());
    EXPECT_TRUE(log.contains("runs silent"));
    // A silent module still takes one-shots and ends them on time: 0.05 s is 3 frames, well within
    // the 10 run here.
    m.playAt(sineClip(441, 0.05f), {0, 0, 0}, 1);
    for (int i = 0; i < 10; ++i)
        engine.frame(kFrame);
    EXPECT_EQ(m.activeVoices(), 0);
}

} // namespace
