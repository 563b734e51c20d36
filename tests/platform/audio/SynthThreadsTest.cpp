#include "platform/audio/Biquad.h"
#include "platform/audio/SynthBuffer.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

using namespace platform;

namespace {

// Noise that starts before a one-shot buffer and ends after it, and a note over its end: the
// samples outside are dropped, which is where the buffers once shared a scratch sample.
std::vector<float> overrunningBuffer(uint32_t seed) {
    SynthBuffer b(8000, 0.25, false);
    Tone tone;
    tone.attack = 0.01f;
    tone.release = 0.05f;
    b.noise(-0.1, 0.5, 0.5f, tone, Biquad::lowPass(8000, 1500), seed);
    b.note(0.2, 0.2, 440, 0.3f, tone);
    return b.data();
}

} // namespace

TEST(SynthThreads, BuffersMadeOnManyThreadsMatchBuffersMadeAlone) {
    constexpr int kThreads = 8;
    std::vector<std::vector<float>> alone, together(kThreads);
    for (int i = 0; i < kThreads; ++i)
        alone.push_back(overrunningBuffer(static_cast<uint32_t>(i + 1)));
    std::vector<std::thread> threads;
    for (int i = 0; i < kThreads; ++i)
        threads.emplace_back([i, &together] {
            together[static_cast<size_t>(i)] = overrunningBuffer(static_cast<uint32_t>(i + 1));
        });
    for (auto& t : threads)
        t.join();
    for (int i = 0; i < kThreads; ++i)
        EXPECT_EQ(together[static_cast<size_t>(i)], alone[static_cast<size_t>(i)])
            << "seed " << i + 1;
    EXPECT_NE(alone[0], alone[1]) << "the seeds make different noise";
}
