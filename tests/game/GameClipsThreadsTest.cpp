#include "game/clips/GameClips.h"
#include "platform/audio/AudioClip.h"

#include <gtest/gtest.h>

#include <thread>

// The clips are synthesised one thread per clip; two such rounds at once must give the very
// samples a round gives alone.
TEST(GameClipsThreads, RoundsOfSynthesisAtOnceMatchARoundAlone) {
    const auto alone = game::synthesiseGameClips();
    std::vector<std::shared_ptr<platform::AudioClip>> first, second;
    std::thread a([&] { first = game::synthesiseGameClips(); });
    std::thread b([&] { second = game::synthesiseGameClips(); });
    a.join();
    b.join();
    ASSERT_EQ(first.size(), alone.size());
    ASSERT_EQ(second.size(), alone.size());
    for (size_t i = 0; i < alone.size(); ++i) {
        SCOPED_TRACE(alone[i]->name());
        EXPECT_EQ(first[i]->samples(), alone[i]->samples());
        EXPECT_EQ(second[i]->samples(), alone[i]->samples());
    }
}
