// An event that must arrive exactly once over launches and kills (the first install).
#include "platform/analytics/Analytics.h"
#include "platform/core/Log.h"
#include "support/TestWorld.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

using namespace platform;

namespace {

// Counts lines, not matches, and a file that cannot be opened gives 0. The closing quote in the
// pattern keeps longer names that begin the same way from counting.
int linesNaming(const std::string& path, const std::string& name) {
    int n = 0;
    std::ifstream in(path);
    for (std::string l; std::getline(in, l);)
        n += l.find("\"name\":\"" + name + "\"") != std::string::npos;
    return n;
}

} // namespace

TEST(AnalyticsOnce, WrittenOnceAndOnlyThenCountedAsSent) {
    struct Case {
        const char* name;
        bool writtenBefore; // a launch killed after writing it, before it could forget it
        int logged;         // how often this launch asks
    };
    for (const Case& c : {Case{"first launch", false, 1}, Case{"asked twice", false, 2},
                          Case{"killed after the write", true, 1}}) {
        SCOPED_TRACE(c.name);
        test::TempDir dir;
        const std::string path = dir.file("events.jsonl");
        // The earlier instance is gone before the next one opens the same path, so the event is
        // already in the file when this launch starts.
        if (c.writtenBefore) {
            Analytics earlier(path);
            earlier.setAnalyticsCollectionEnabled(true);
            earlier.logEventOnce("App_First_Install");
        }
        Analytics a(path);
        for (int i = 0; i < c.logged; ++i)
            a.logEventOnce("App_First_Install");
        // Holds in the third case too, where the file already has the event: with collection off
        // it is not yet counted as sent.
        EXPECT_FALSE(a.onceSent("App_First_Install")) << "not before it is written";
        // Turning collection on settles what was queued. Two asks become one line, and an event
        // already in the file gets no second one.
        a.setAnalyticsCollectionEnabled(true);
        EXPECT_TRUE(a.onceSent("App_First_Install"));
        a.logEventOnce("App_First_Install");
        EXPECT_EQ(linesNaming(path, "App_First_Install"), 1);
        EXPECT_EQ(a.pendingEvents(), 0u);
    }
}

TEST(AnalyticsOnce, AFailedWriteIsNotSentAndGoesOutWhenItCan) {
    Log::startCapture();
    test::TempDir dir;
    // The folder does not exist yet, so the write fails.
    const std::string path = dir.file("later/events.jsonl");
    Analytics a(path);
    a.setAnalyticsCollectionEnabled(true);
    a.logEventOnce("App_First_Install");
    EXPECT_FALSE(a.onceSent("App_First_Install"));
    EXPECT_EQ(a.pendingEvents(), 1u);
    std::filesystem::create_directory(dir.file("later"));
    a.logEvent("Next"); // the next write takes it along
    EXPECT_TRUE(a.onceSent("App_First_Install"));
    EXPECT_EQ(linesNaming(path, "App_First_Install"), 1);
    Log::stopCapture();
}
