// Also built alone under ThreadSanitizer (files named *ThreadsTest.cpp): every call of the
// analytics stand-in is safe from any thread.
#include "platform/analytics/Analytics.h"
#include "platform/core/Log.h"
#include "support/TestWorld.h"

#include <atomic>
#include <fstream>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <thread>

using namespace platform;

namespace {

// A missing file gives an empty vector, because the first getline fails at once. A line that is
// not whole JSON makes parse throw, so a half-written or interleaved line fails the calling test.
std::vector<nlohmann::json> readEvents(const std::string& path) {
    std::vector<nlohmann::json> out;
    std::ifstream in(path);
    for (std::string l; std::getline(in, l);)
        out.push_back(nlohmann::json::parse(l));
    return out;
}

} // namespace

TEST(Analytics, EventsWaitForCollectionThenGoOutInOrderWithTheirTimes) {
    test::TempDir dir;
    Analytics a(dir.file("events.jsonl"));
    // The fixed clock makes the time text exact: 1766503378123 ms after the Unix epoch is
    // 15:22:58.123 UTC on 23 December 2025, milliseconds included.
    a.setClock(
        [] { return Analytics::Clock::time_point(std::chrono::milliseconds(1766503378123)); });
    a.logEvent("App_First_Install");
    a.logEvent("Second");
    EXPECT_EQ(a.pendingEvents(), 2u);
    EXPECT_TRUE(readEvents(a.outputPath()).empty());
    a.setAnalyticsCollectionEnabled(true);
    // Logged with collection already on. Finding it at index 2 shows that the two waiting events
    // were written ahead of it.
    a.logEvent("Third");
    const auto events = readEvents(a.outputPath());
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0]["name"], "App_First_Install");
    EXPECT_EQ(events[0]["time"], "2025-12-23T15:22:58.123Z");
    EXPECT_EQ(events[2]["name"], "Third");
    EXPECT_EQ(a.pendingEvents(), 0u);
}

TEST(Analytics, BadNamesAreRefusedAndAFailedWriteKeepsTheEvents) {
    Log::startCapture();
    test::TempDir dir;
    Analytics a(dir.file("missing-folder/events.jsonl"));
    a.setAnalyticsCollectionEnabled(true);
    // Refused here are an empty name, a leading digit, a space, a quote mark, and a name of 41
    // characters.
    for (const char* bad :
         {"", "9lives", "has space", "quote\"", "x2345678901234567890123456789012345678901"})
        a.logEvent(bad);
    // Nothing can be written while the folder is missing, so zero pending means the bad names were
    // never queued. The valid name logged next does stay pending.
    EXPECT_EQ(a.pendingEvents(), 0u);
    a.logEvent("Kept");
    EXPECT_EQ(a.pendingEvents(), 1u);
    EXPECT_TRUE(Log::capturedContains("analytics: cannot write"));
    // With the folder in place the next event's write succeeds and takes the kept one along, hence
    // two lines.
    std::filesystem::create_directory(dir.file("missing-folder"));
    a.logEvent("Next");
    EXPECT_EQ(readEvents(a.outputPath()).size(), 2u);
    Log::stopCapture();
}

// The dependency check finishes on another thread and switches collection on from there
// while the main thread goes on logging: every event is written once.
TEST(Analytics, WorkerThreadEnablesCollectionWhileEventsArrive) {
    test::TempDir dir;
    Log::startCapture();
    {
        Analytics a(dir.file("events.jsonl"));
        // Atomic because the callback stores it on its own thread while the test's thread reads
        // it.
        std::atomic<bool> otherThread{false};
        const auto main = std::this_thread::get_id();
        // The callback stores otherThread before it enables collection, so the wait for
        // collectionEnabled() below covers that flag too.
        a.checkAndFixDependenciesAsync([&](Analytics::DependencyStatus s) {
            otherThread = std::this_thread::get_id() != main;
            EXPECT_EQ(s, Analytics::DependencyStatus::Available);
            Log::info("Analytics initialized.");
            a.setAnalyticsCollectionEnabled(true);
        });
        std::vector<std::thread> loggers;
        for (int t = 0; t < 4; ++t)
            loggers.emplace_back([&a, t] {
                for (int i = 0; i < 50; ++i)
                    a.logEvent("E" + std::to_string(t) + "_" + std::to_string(i));
            });
        for (auto& t : loggers)
            t.join();
        // Waits at most 400 times 5 ms, or 2 s, so a check that never finishes fails the test
        // instead of hanging it.
        for (int i = 0; i < 400 && !a.collectionEnabled(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        EXPECT_TRUE(otherThread);
        a.logEvent("Last");
    }
    // 4 threads of 50 events and "Last" make 201. The count is taken after the Analytics object is
    // destroyed, while the folder, declared outside the block, still exists.
    EXPECT_EQ(readEvents(dir.file("events.jsonl")).size(), 201u);
    EXPECT_TRUE(Log::capturedContains("Analytics initialized."));
    Log::stopCapture();
}
