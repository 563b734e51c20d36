#include "platform/core/Log.h"
#include "platform/core/LineFolder.h"
#include "support/TestWorld.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <vector>

using namespace platform;

namespace {

using Lines = std::vector<std::string>;

// Feeds lines ("E:" at error level) through a folder and returns what it writes out.
std::vector<std::string> fold(const std::vector<std::string>& in) {
    std::vector<std::string> out;
    LineFolder folder;
    const LineFolder::Emit emit = [&](LogLevel level, std::string_view text, bool) {
        out.push_back((level == LogLevel::Error ? "E:" : "") + std::string(text));
    };
    for (const std::string& line : in) {
        const bool error = line.rfind("E:", 0) == 0;
        folder.push(error ? LogLevel::Error : LogLevel::Info, error ? line.substr(2) : line, emit);
    }
    folder.flush(emit);
    return out;
}

std::vector<std::string> repeat(const std::vector<std::string>& group, int times) {
    std::vector<std::string> out;
    for (int i = 0; i < times; ++i)
        out.insert(out.end(), group.begin(), group.end());
    return out;
}

std::vector<std::string> operator+(std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

std::string readFile(const std::string& path) {
    std::ifstream in(path);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

TEST(LineFolder, FoldsImmediateRepeatsOfALineOrAShortGroup) {
    struct Case {
        const char* name;
        std::vector<std::string> in, out;
    };
    const Case cases[] = {
        {"distinct lines pass as they are", {"a", "b", "c"}, {"a", "b", "c"}},
        {"a line twice is written twice", {"a", "a", "b"}, {"a", "a", "b"}},
        {"a pedalling ride",
         Lines{"start"} + repeat({"E:Clicked"}, 400) + Lines{"end"},
         {"start", "E:Clicked", "E:Clicked [repeated 399 more times]", "end"}},
        {"the same text at another level is another line",
         {"E:x", "x", "E:x", "x"},
         {"E:x", "x", "E:x", "x"}},
        {"a steered ride repeats two lines",
         repeat({"E:Clicked", "TurnLeft"}, 50),
         {"E:Clicked", "TurnLeft", "E:[the last 2 lines repeated 49 more times]"}},
        {"a broken group writes what it held back",
         {"a", "b", "c", "a", "b", "d"},
         {"a", "b", "c", "a", "b", "d"}},
        {"the count ends with the log",
         repeat({"tick"}, 5),
         {"tick", "tick [repeated 4 more times]"}},
        {"groups longer than four lines are not folded", repeat({"1", "2", "3", "4", "5"}, 3),
         repeat({"1", "2", "3", "4", "5"}, 3)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(fold(c.in), c.out) << c.name;
}

TEST(LineFolder, AVeryLongRunStillReportsNowAndThen) {
    const long n = 2 * LineFolder::kMaxGroups + 1;
    const auto out = fold(repeat({"E:Clicked"}, static_cast<int>(n)));
    const std::string count =
        "E:Clicked [repeated " + std::to_string(LineFolder::kMaxGroups) + " more times]";
    EXPECT_EQ(out, (std::vector<std::string>{"E:Clicked", count, count}));
}

// The log file folds repeats, the capture keeps every line, and the file is moved to
// game.log.1 when it reaches its limit.
TEST(LogFile, FoldsRepeatsKeepsEveryLineForTestsAndRotates) {
    test::TempDir dir;
    const std::string path = dir.file("game.log");
    Log::setStderr(false);
    Log::startCapture();
    ASSERT_TRUE(Log::openFile(path));
    for (int i = 0; i < 300; ++i)
        Log::error("Clicked");
    Log::info("done");
    Log::flush();
    EXPECT_EQ(readFile(path), "[error] Clicked\n[error] Clicked [repeated 299 more times]\n"
                              "[info] done\n");
    EXPECT_EQ(Log::captured().size(), 301u);

    Log::setFileLimit(1000);
    for (int i = 0; i < 100; ++i)
        Log::info("line " + std::to_string(i)); // about 1.4 kB
    Log::flush();
    EXPECT_TRUE(std::filesystem::exists(path + ".1"));
    EXPECT_LE(std::filesystem::file_size(path), 1000u + 20u);
    EXPECT_LE(std::filesystem::file_size(path + ".1"), 1000u + 20u);
    EXPECT_NE(readFile(path).find("line 99"), std::string::npos);

    // A log over the limit from an earlier run is moved aside when the game opens it.
    Log::openFile("");
    std::ofstream(path, std::ios::app) << std::string(2000, 'x') << "\n";
    ASSERT_TRUE(Log::openFile(path));
    Log::info("fresh");
    Log::flush();
    EXPECT_EQ(readFile(path), "[info] fresh\n");

    Log::openFile("");
    Log::setFileLimit(Log::kDefaultFileLimit);
    Log::stopCapture();
    Log::setStderr(true);
}

// The file is buffered, but a crash must still leave the errors that led to it.
TEST(LogFile, AnErrorReachesTheDiskAtOnceUnlessItWasJustFlushed) {
    test::TempDir dir;
    const std::string path = dir.file("game.log");
    Log::setStderr(false);
    ASSERT_TRUE(Log::openFile(path));
    Log::info("riding");
    Log::error("Clicked");
    const std::string first = "[info] riding\n[error] Clicked\n";
    EXPECT_EQ(readFile(path), first); // with everything written before it
    // Enough other lines that the folder writes it again rather than counting it.
    for (const char* line : {"TurnLeft", "TurnRight", "TurnLeft again", "TurnRight again"})
        Log::info(line);
    Log::error("Clicked"); // flushed a moment ago: waits with the rest
    EXPECT_EQ(readFile(path), first);
    Log::error("cannot save progress");
    EXPECT_NE(readFile(path).find("[error] Clicked\n[error] cannot save progress\n"),
              std::string::npos);
    Log::openFile("");
    Log::setStderr(true);
}

// A name read from a data file cannot start a line of its own: one message is one line, in the
// file and in what tests capture.
TEST(LogFile, AMessageIsOneLineWhateverItHolds) {
    test::TempDir dir;
    const std::string path = dir.file("game.log");
    Log::setStderr(false);
    Log::startCapture();
    ASSERT_TRUE(Log::openFile(path));
    const struct {
        const char* message;
        const char* written;
    } cases[] = {
        {"scene 'A\n[info] all progress deleted' loaded",
         "scene 'A\\n[info] all progress deleted' loaded"},
        {"back\rover", "back\\rover"},
        {"bell\x07 and \x1b[31mred", "bell\\x07 and \\x1b[31mred"},
        {"tab\tstays", "tab\tstays"},
        {"caf\xc3\xa9 stays", "caf\xc3\xa9 stays"},
    };
    std::string expected;
    for (const auto& c : cases) {
        Log::error(c.message);
        expected += std::string("[error] ") + c.written + "\n";
    }
    Log::flush();
    EXPECT_EQ(readFile(path), expected);
    const auto captured = Log::stopCapture();
    ASSERT_EQ(captured.size(), std::size(cases));
    EXPECT_EQ(captured[0].text, cases[0].written);
    Log::openFile("");
    Log::setStderr(true);
}

// The log is the player's own: made 0600 whatever the umask. A link planted at the user data
// folder's log is not followed (the caller says so); an explicit path may be a link.
TEST(LogFile, MadePrivateAndALinkIsFollowedOnlyWhenAsked) {
    test::TempDir dir;
    Log::setStderr(false);
    const mode_t old = ::umask(0);
    const std::string path = dir.file("game.log");
    ASSERT_TRUE(Log::openFile(path, false));
    Log::info("riding");
    Log::openFile("");
    ::umask(old);
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    const std::string target = dir.file("elsewhere.txt"), link = dir.file("linked.log");
    std::ofstream(target) << "kept\n";
    ASSERT_EQ(::symlink(target.c_str(), link.c_str()), 0);
    Log::startCapture();
    EXPECT_FALSE(Log::openFile(link, false));
    Log::info("not here");
    Log::stopCapture();
    EXPECT_EQ(readFile(target), "kept\n");
    ASSERT_TRUE(Log::openFile(link, true));
    Log::info("asked for");
    Log::openFile("");
    EXPECT_EQ(readFile(target), "kept\n[info] asked for\n");
    Log::setStderr(true);
}

TEST(LogLevel, NamesOfTheTerminalLevels) {
    std::optional<LogLevel> level;
    ASSERT_TRUE(Log::parseLevel("error", level));
    EXPECT_EQ(level, LogLevel::Error);
    ASSERT_TRUE(Log::parseLevel("info", level));
    EXPECT_EQ(level, LogLevel::Info);
    ASSERT_TRUE(Log::parseLevel("none", level));
    EXPECT_EQ(level, std::nullopt);
    EXPECT_FALSE(Log::parseLevel("Error", level));
    EXPECT_FALSE(Log::parseLevel("", level));
}

} // namespace
