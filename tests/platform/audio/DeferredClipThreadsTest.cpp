// A clip made on first use is made once, however many threads ask for it at once.
#include "platform/audio/AudioClip.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using platform::AudioClip;

namespace {

// A deferred clip of `count` samples whose maker returns `made` ramps and counts its calls.
std::shared_ptr<AudioClip> counted(size_t count, size_t made, std::atomic<int>& calls) {
    return std::make_shared<AudioClip>("Ramp", 1000, count, [made, &calls] {
        ++calls;
        std::vector<int16_t> s(made);
        for (size_t i = 0; i < made; ++i)
            s[i] = static_cast<int16_t>(i + 1);
        return s;
    });
}

TEST(DeferredClipThreads, LengthAtOnceSamplesOnceOnFirstUseFromAnyThread) {
    struct Case {
        size_t promised, made; // a maker that breaks its promise is cut or padded with silence
    };
    for (const Case& c : {Case{500, 500}, Case{500, 300}, Case{500, 800}}) {
        SCOPED_TRACE(c.made);
        std::atomic<int> calls{0};
        auto clip = counted(c.promised, c.made, calls);
        EXPECT_EQ(clip->sampleCount(), c.promised);
        EXPECT_FLOAT_EQ(clip->length(), 0.5f);
        EXPECT_FALSE(clip->made());
        EXPECT_EQ(calls, 0);
        std::vector<std::thread> askers;
        for (int t = 0; t < 4; ++t)
            askers.emplace_back([&] { EXPECT_EQ(clip->samples().size(), c.promised); });
        for (auto& t : askers)
            t.join();
        EXPECT_EQ(calls, 1);
        EXPECT_TRUE(clip->made());
        const auto& s = clip->samples();
        EXPECT_EQ(s.front(), 1);
        EXPECT_EQ(s[c.promised - 1], c.made >= c.promised ? static_cast<int16_t>(c.promised) : 0);
        EXPECT_EQ(calls, 1);
    }
}

} // namespace
