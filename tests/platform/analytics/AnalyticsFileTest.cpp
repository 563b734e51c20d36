// The events file is the player's own: made 0600 whatever the umask, and the user data
// folder's file does not follow a link planted in its place.
#include "platform/analytics/Analytics.h"
#include "platform/core/Log.h"
#include "support/TestWorld.h"

#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <sys/stat.h>
#include <unistd.h>

using namespace platform;

namespace {

std::string readText(const std::string& path) {
    std::ifstream in(path);
    return {std::istreambuf_iterator<char>(in), {}};
}

TEST(AnalyticsFile, MadePrivateWhateverTheUmask) {
    test::TempDir dir;
    const mode_t old = ::umask(0);
    {
        Analytics a(dir.file("events.jsonl"), false);
        a.setAnalyticsCollectionEnabled(true);
        a.logEvent("Start");
    }
    ::umask(old);
    struct stat st {};
    ASSERT_EQ(::stat(dir.file("events.jsonl").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_NE(readText(dir.file("events.jsonl")).find("\"Start\""), std::string::npos);
}

TEST(AnalyticsFile, APlantedLinkIsNotFollowedUnlessAsked) {
    test::TempDir dir;
    const std::string target = dir.file("elsewhere.txt"), link = dir.file("events.jsonl");
    std::ofstream(target) << "kept\n";
    ASSERT_EQ(::symlink(target.c_str(), link.c_str()), 0);
    Log::startCapture();
    {
        Analytics planted(link, false);
        planted.setAnalyticsCollectionEnabled(true);
        planted.logEvent("Start");
        EXPECT_EQ(planted.pendingEvents(), 1u); // kept, as for any failed write
    }
    EXPECT_TRUE(Log::capturedContains("analytics: cannot write"));
    Log::stopCapture();
    EXPECT_EQ(readText(target), "kept\n");
    {
        Analytics asked(link, true);
        asked.setAnalyticsCollectionEnabled(true);
        asked.logEvent("Start");
    }
    EXPECT_NE(readText(target).find("\"Start\""), std::string::npos);
}

// A link planted in place of the events file, to a file that already names the once-event,
// must not make the game believe the event went out: it is neither read nor written through.
TEST(AnalyticsFile, APlantedLinkDoesNotCountAOnceEventAsSent) {
    test::TempDir dir;
    const std::string target = dir.file("elsewhere.txt"), link = dir.file("events.jsonl");
    const std::string planted = R"({"name":"App_First_Install","once":"App_First_Install"})";
    std::ofstream(target) << planted << "\n";
    ASSERT_EQ(::symlink(target.c_str(), link.c_str()), 0);
    Log::startCapture();
    {
        Analytics a(link, false);
        a.setAnalyticsCollectionEnabled(true);
        a.logEventOnce("App_First_Install");
        EXPECT_FALSE(a.onceSent("App_First_Install"));
        EXPECT_EQ(a.pendingEvents(), 1u);
    }
    Log::stopCapture();
    EXPECT_EQ(readText(target), planted + "\n");
}

} // namespace
