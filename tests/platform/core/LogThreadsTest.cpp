/*
 * Checks which log lines reach a Log::Capture: those written between its construction and its
 * destruction, from whichever thread they come. Captures may overlap, and ending one must leave
 * the others listening. The tests write through the static Log calls, then search the captured
 * lines by substring and sometimes by level.
 */
#include "platform/core/Log.h"
#include "support/TestWorld.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

using platform::Log;
using platform::LogLevel;

TEST(LogThreads, EachCaptureHearsWhatIsWrittenInItsLifeAndEndsAlone) {
    Log::Capture outer;
    Log::info("before inner");
    {
        Log::Capture inner;
        Log::error("during inner");
        EXPECT_FALSE(inner.contains("before inner"));
        EXPECT_EQ(inner.count("during inner", LogLevel::Error), 1);
    }
    Log::info("after inner");
    EXPECT_EQ(outer.lines().size(), 3u);
    EXPECT_TRUE(outer.contains("after inner"));
    // "before inner" and "after inner" both match at Info; "during inner" was an Error, so it is
    // left out.
    EXPECT_EQ(outer.count("inner", LogLevel::Info), 2);
}

TEST(LogThreads, ASecondTestWorldLeavesTheFirstOnesCaptureRunning) {
    test::TestWorld first(false);
    {
        test::TestWorld second(false);
        Log::error("seen by both");
        EXPECT_TRUE(second.logged("seen by both"));
    }
    Log::error("after the second world");
    EXPECT_TRUE(first.logged("seen by both"));
    EXPECT_TRUE(first.logged("after the second world"));
}

TEST(LogThreads, LinesFromManyThreadsAllArriveWhole) {
    Log::Capture log;
    constexpr int kThreads = 8, kLines = 200;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([t] {
            for (int i = 0; i < kLines; ++i)
                Log::info("worker " + std::to_string(t) + " line " + std::to_string(i));
        });
    // All writers must finish before counting: 8 threads of 200 lines give 1600.
    for (auto& th : threads)
        th.join();
    EXPECT_EQ(log.count("worker "), kThreads * kLines);
    EXPECT_EQ(log.count("worker 3 line 199"), 1);
}
