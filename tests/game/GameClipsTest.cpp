#include "game/clips/GameClips.h"
#include "platform/audio/AudioClip.h"
#include "platform/core/Resources.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>

using namespace platform;
using namespace game;

namespace {

float peakOf(const AudioClip& c) {
    int m = 0;
    for (int16_t s : c.samples())
        m = std::max(m, std::abs(static_cast<int>(s)));
    return m / 32767.0f;
}

// The largest sample-to-sample step; a click shows as a step far above the clip's usual ones.
float stepAt(const AudioClip& c, size_t i) {
    const auto& s = c.samples();
    return std::abs(s[(i + 1) % s.size()] - s[i % s.size()]) / 32767.0f;
}

float typicalStep(const AudioClip& c) {
    std::vector<float> steps;
    for (size_t i = 0; i + 1 < c.sampleCount(); ++i)
        steps.push_back(stepAt(c, i));
    std::nth_element(steps.begin(), steps.begin() + steps.size() * 999 / 1000, steps.end());
    return steps[steps.size() * 999 / 1000];
}

TEST(GameClips, EveryNamedClipIsLoadableAndNormalised) {
    Resources res;
    registerGameClips(res);
    const char* names[] = {"COINS",  "Button",    "LEVEL UP1_LOOP", "FAIL _NOLOOP",
                           "Pedal",  "Skid",      "Crash1",         "Crash2",
                           "Crash3", "MenuMusic", "LevelMusic"};
    for (const char* n : names) {
        auto c = res.load<AudioClip>(n);
        ASSERT_TRUE(c) << n;
        EXPECT_GT(c->length(), 0.05f) << n;
        const float peak = peakOf(*c);
        EXPECT_LE(peak, 0.9f) << n;  // headroom: never clipped
        EXPECT_GE(peak, 0.25f) << n; // and not lost in the mix
    }
    EXPECT_TRUE(res.load<AudioClip>("coins")); // names without regard to case
}

TEST(GameClips, LoopsJoinWithoutAClickAndOneShotsStartAndEndInSilence) {
    const std::set<std::string> loops = {"LEVEL UP1_LOOP", "Pedal", "Skid", "MenuMusic",
                                         "LevelMusic"};
    for (const auto& c : gameClips()) {
        const size_t last = c->sampleCount() - 1;
        if (loops.count(c->name())) {
            EXPECT_LE(stepAt(*c, last), typicalStep(*c)) << c->name();
        } else {
            EXPECT_LT(std::abs(c->samples().front()) / 32767.0f, 0.01f) << c->name();
            EXPECT_LT(std::abs(c->samples()[last]) / 32767.0f, 0.01f) << c->name();
        }
    }
}

// The process's clips are made on first use; each keeps the length it promised beforehand and
// holds the very samples its recipe makes at once.
TEST(GameClips, MadeOnFirstUseTheyMatchClipsMadeAtOnce) {
    const auto now = synthesiseGameClips();
    const auto& later = gameClips();
    ASSERT_EQ(later.size(), now.size());
    for (size_t i = 0; i < now.size(); ++i) {
        SCOPED_TRACE(now[i]->name());
        EXPECT_EQ(later[i]->name(), now[i]->name());
        EXPECT_EQ(later[i]->sampleRate(), now[i]->sampleRate());
        EXPECT_EQ(later[i]->sampleCount(), now[i]->sampleCount());
        EXPECT_EQ(later[i]->samples(), now[i]->samples());
    }
}

} // namespace
