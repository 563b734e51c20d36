#include "platform/prefs/Prefs.h"

#include "platform/core/Log.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <optional>
#include <random>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;
using platform::Log;
using platform::Prefs;

namespace {

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeFile(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

std::string randomBytes(size_t size, unsigned seed) {
    std::mt19937 rng(seed);
    std::string bytes(size, '\0');
    for (char& c : bytes)
        c = static_cast<char>(rng());
    return bytes;
}

mode_t modeOf(const std::string& path) {
    struct stat st {};
    EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
    return st.st_mode & 0777;
}

bool loggedErrorContaining(const std::string& fragment) {
    for (const auto& line : Log::captured())
        if (line.level == platform::LogLevel::Error &&
            line.text.find(fragment) != std::string::npos)
            return true;
    return false;
}

int errorCount() {
    int count = 0;
    for (const auto& line : Log::captured())
        count += line.level == platform::LogLevel::Error;
    return count;
}

// Runs body in a child process and returns its exit code, or 128 + signal when it died. The
// parent must hold no open store across the fork.
int runInChild(const std::function<int()>& body) {
    const pid_t pid = ::fork();
    if (pid == 0) ::_exit(body());
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// Many entries, so that the file spans dozens of pages.
// Files of this process can no longer grow past `journal`'s size (a full disk); returns the
// limit to restore.
rlimit stopFileGrowth(const std::string& journal) {
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit{};
    ::getrlimit(RLIMIT_FSIZE, &limit);
    const rlimit full{static_cast<rlim_t>(fs::file_size(journal)), limit.rlim_max};
    ::setrlimit(RLIMIT_FSIZE, &full);
    return limit;
}

void fillStore(Prefs& prefs, int count) {
    for (int i = 0; i < count; ++i)
        prefs.setString("Entry" + std::to_string(i), std::string(40, 'x') + std::to_string(i));
}

class PrefsTest : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/cc-prefs-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        dir_ = pattern;
        path_ = dir_ + "/progress.db";
        Log::startCapture();
    }
    void TearDown() override {
        Log::stopCapture();
        fs::remove_all(dir_);
    }

    // Names in the temporary folder that start with prefix.
    std::vector<std::string> filesStartingWith(const std::string& prefix) const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(dir_)) {
            const std::string name = entry.path().filename().string();
            if (name.rfind(prefix, 0) == 0) names.push_back(name);
        }
        std::sort(names.begin(), names.end());
        return names;
    }

    std::string dir_;
    std::string path_;
};

// --- Values -------------------------------------------------------------------------------

struct Entry {
    std::string key;
    std::optional<int> number;
    std::string text;
};

const std::vector<Entry>& sampleEntries() {
    static const std::vector<Entry> entries = {
        {"TotalMoney", 5000, ""},
        {"Zero", 0, ""},
        {"Lowest", INT_MIN, ""},
        {"Highest", INT_MAX, ""},
        {"Sound", std::nullopt, "Off"},
        {"EmptyText", std::nullopt, ""},
        // Text that looks like a number must come back as text, not as an integer.
        {"NumberText", std::nullopt, "123"},
        {"Unicode", std::nullopt, "caf\xc3\xa9 \xe2\x9c\x93"},
        {"EmbeddedNul", std::nullopt, std::string("a\0b", 3)},
        {"'); DROP TABLE entries; --", 7, ""},
        {"", 11, ""},
        {"selectedcycle", 2, ""}, // keys are case-sensitive
        {"SelectedCycle", 3, ""},
    };
    return entries;
}

void expectEntries(const Prefs& prefs) {
    for (const Entry& e : sampleEntries()) {
        SCOPED_TRACE("key '" + e.key + "'");
        ASSERT_TRUE(prefs.hasKey(e.key));
        if (e.number) {
            EXPECT_EQ(prefs.getInt(e.key, -1), *e.number);
            EXPECT_EQ(prefs.getString(e.key, "default"), "default");
        } else {
            EXPECT_EQ(prefs.getString(e.key, "default"), e.text);
            EXPECT_EQ(prefs.getInt(e.key, -1), -1);
        }
    }
}

TEST_F(PrefsTest, EntriesRoundTripInTheRunAndAcrossReopen) {
    {
        auto prefs = Prefs::open(path_);
        ASSERT_TRUE(prefs->persistent());
        EXPECT_EQ(prefs->path(), path_);
        for (const Entry& e : sampleEntries()) {
            if (e.number)
                prefs->setInt(e.key, *e.number);
            else
                prefs->setString(e.key, e.text);
        }
        expectEntries(*prefs);
    }
    auto reopened = Prefs::open(path_);
    expectEntries(*reopened);
    EXPECT_EQ(errorCount(), 0);
}

TEST_F(PrefsTest, AbsentEntriesReadAsTheDefault) {
    auto prefs = Prefs::open(path_);
    EXPECT_EQ(prefs->getInt("TotalMoney"), 0);
    EXPECT_EQ(prefs->getInt("TotalMoney", 42), 42);
    EXPECT_EQ(prefs->getString("HelpShowing"), "");
    EXPECT_EQ(prefs->getString("Sound", "On"), "On");
    EXPECT_FALSE(prefs->holds("HelpShowing", "")); // absent holds no text, not even none
    EXPECT_FALSE(prefs->hasKey("TotalMoney"));
}

TEST_F(PrefsTest, WritingTheOtherKindReplacesTheEntry) {
    {
        auto prefs = Prefs::open(path_);
        prefs->setInt("Sound", 1);
        prefs->setString("Sound", "Off");
        prefs->setString("Level", "three");
        prefs->setInt("Level", 3);
        EXPECT_EQ(prefs->getInt("Sound", -1), -1);
        EXPECT_EQ(prefs->getString("Level", "none"), "none");
    }
    auto prefs = Prefs::open(path_);
    EXPECT_EQ(prefs->getString("Sound"), "Off");
    EXPECT_TRUE(prefs->holds("Sound", "Off"));
    EXPECT_FALSE(prefs->holds("Sound", "On"));
    EXPECT_EQ(prefs->getInt("Sound", -1), -1);
    EXPECT_EQ(prefs->getInt("Level"), 3);
    EXPECT_EQ(prefs->getString("Level", "none"), "none");
    EXPECT_FALSE(prefs->holds("Level", "3")); // a number is no text
}

TEST_F(PrefsTest, DeletedEntriesStayDeleted) {
    {
        auto prefs = Prefs::open(path_);
        prefs->setInt("ADSFirstCall", 1);
        prefs->setString("Keep", "yes");
        prefs->deleteKey("ADSFirstCall");
        prefs->deleteKey("NeverStored");
        EXPECT_FALSE(prefs->hasKey("ADSFirstCall"));
        EXPECT_EQ(prefs->getInt("ADSFirstCall", 9), 9);
    }
    auto prefs = Prefs::open(path_);
    EXPECT_FALSE(prefs->hasKey("ADSFirstCall"));
    EXPECT_EQ(prefs->getString("Keep"), "yes");
    EXPECT_EQ(errorCount(), 0);
}

// An entry that is neither a 32-bit integer nor a text is refused; the rest still load.
TEST_F(PrefsTest, EntryOutsideThirtyTwoBitsIsRefusedOnLoad) {
    Prefs::open(path_)->setInt("TotalMoney", 10);
    Prefs::open(path_)->setInt("Huge", 1);
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path_.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, "UPDATE entries SET value = 4294967296 WHERE key = 'Huge'", nullptr,
                           nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);

    auto prefs = Prefs::open(path_);
    EXPECT_FALSE(prefs->hasKey("Huge"));
    EXPECT_EQ(prefs->getInt("TotalMoney"), 10);
    EXPECT_TRUE(loggedErrorContaining("'Huge'"));
}

// --- Files --------------------------------------------------------------------------------

TEST_F(PrefsTest, FileAndCreatedFoldersArePrivate) {
    const std::string nested = dir_ + "/data/cone-courier/progress.db";
    auto prefs = Prefs::open(nested);
    prefs->setInt("TotalMoney", 1);
    ASSERT_TRUE(prefs->persistent());
    EXPECT_EQ(modeOf(dir_ + "/data"), 0700u);
    EXPECT_EQ(modeOf(dir_ + "/data/cone-courier"), 0700u);
    EXPECT_EQ(modeOf(nested), 0600u);
    EXPECT_EQ(modeOf(nested + "-wal"), 0600u);
    EXPECT_EQ(errorCount(), 0);
}

TEST_F(PrefsTest, LooseModeOfAnExistingFileIsTightened) {
    Prefs::open(path_)->setInt("TotalMoney", 1);
    ASSERT_EQ(::chmod(path_.c_str(), 0644), 0);
    auto prefs = Prefs::open(path_);
    EXPECT_EQ(modeOf(path_), 0600u);
    EXPECT_EQ(prefs->getInt("TotalMoney"), 1);
}

// The progress path is a link to a file that is not the game's: whatever the game makes of it,
// it does not change that file's mode (it used to become 0600) or its text.
TEST_F(PrefsTest, AFileAtTheEndOfALinkKeepsItsMode) {
    const std::string other = dir_ + "/notes.txt";
    std::ofstream(other) << "shopping list\n";
    ASSERT_EQ(::chmod(other.c_str(), 0644), 0);
    ASSERT_EQ(::symlink(other.c_str(), path_.c_str()), 0);
    auto prefs = Prefs::open(path_);
    prefs->setInt("TotalMoney", 5);
    EXPECT_EQ(modeOf(other), 0644u);
    std::ifstream in(other);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "shopping list\n");
}

TEST_F(PrefsTest, UnopenablePathKeepsProgressInMemory) {
    writeFile(dir_ + "/plain-file", "not a folder");
    ASSERT_EQ(::mkdir((dir_ + "/a-folder").c_str(), 0700), 0);
    for (const std::string& path :
         {dir_ + "/plain-file/progress.db", dir_ + "/a-folder", std::string()}) {
        SCOPED_TRACE("path '" + path + "'");
        Log::startCapture();
        auto prefs = Prefs::open(path);
        ASSERT_NE(prefs, nullptr);
        EXPECT_FALSE(prefs->persistent());
        EXPECT_TRUE(loggedErrorContaining("'" + path + "'"));
        prefs->setInt("TotalMoney", 70);
        prefs->setString("Sound", "Off");
        EXPECT_EQ(prefs->getInt("TotalMoney"), 70);
        EXPECT_EQ(prefs->getString("Sound", "On"), "Off");
        EXPECT_EQ(errorCount(), 1) << "writes to a store in memory are not errors";
    }
    EXPECT_TRUE(fs::is_directory(dir_ + "/a-folder")) << "a folder is never moved aside";
}

// A full disk: writes fail, one error is logged, the values stay readable, and once there is
// room again the values that failed are saved after all.
TEST_F(PrefsTest, WriteFailureLogsOnceKeepsValuesAndSavesThemLater) {
    const int code = runInChild([&] {
        auto prefs = Prefs::open(path_);
        prefs->setInt("TotalMoney", 1);
        Log::startCapture();
        const rlimit limit = stopFileGrowth(path_ + "-wal");
        const std::string big(64 * 1024, 'b');
        for (int i = 0; i < 20; ++i)
            prefs->setString("Big" + std::to_string(i), big);
        prefs->setInt("TotalMoney", 2);
        if (errorCount() != 1) return 10 + errorCount();
        if (prefs->getInt("TotalMoney") != 2 || prefs->getString("Big19") != big) return 2;
        ::setrlimit(RLIMIT_FSIZE, &limit);
        prefs->setInt("TodaySale", 3);
        return errorCount() == 1 && Log::capturedContains("works again") ? 0 : 3;
    });
    ASSERT_EQ(code, 0);
    auto prefs = Prefs::open(path_);
    EXPECT_EQ(prefs->getInt("TotalMoney"), 2);
    EXPECT_EQ(prefs->getInt("TodaySale"), 3);
    EXPECT_EQ(prefs->getString("Big19").size(), 64u * 1024u);
}

// Saving what the file holds already writes nothing: with the file unable to grow, only the
// changed value fails.
TEST_F(PrefsTest, SavingAnUnchangedValueWritesNothing) {
    const int code = runInChild([&] {
        auto prefs = Prefs::open(path_);
        prefs->setInt("Level", 3);
        prefs->setString("Sound", "Off");
        Log::startCapture();
        stopFileGrowth(path_ + "-wal");
        prefs->setInt("Level", 3);
        prefs->setString("Sound", "Off");
        if (errorCount() != 0) return 10 + errorCount();
        prefs->setString("Level", "3"); // another kind is another value
        return errorCount() == 1 ? 0 : 3;
    });
    EXPECT_EQ(code, 0);
}

// --- Processes ----------------------------------------------------------------------------

TEST_F(PrefsTest, ProgressCarriesOverToTheNextRun) {
    ASSERT_EQ(runInChild([&] {
                  auto prefs = Prefs::open(path_);
                  prefs->setInt("TotalMoney", 100);
                  prefs->setString("Sound", "Off");
                  return 0;
              }),
              0);
    ASSERT_EQ(runInChild([&] {
                  auto prefs = Prefs::open(path_);
                  prefs->setInt("TotalMoney", prefs->getInt("TotalMoney") + 50);
                  return prefs->getString("Sound") == "Off" ? 0 : 1;
              }),
              0);
    auto prefs = Prefs::open(path_);
    EXPECT_EQ(prefs->getInt("TotalMoney"), 150);
    EXPECT_EQ(prefs->getString("Sound"), "Off");
}

// The child writes a stream of entries and reports each one once its write has returned. It
// dies by SIGKILL mid-stream; everything it reported must be in the file.
TEST_F(PrefsTest, KilledWriterLosesNothingItCommitted) {
    for (int killAfter : {1, 40, 400}) {
        SCOPED_TRACE("killed after " + std::to_string(killAfter) + " reports");
        fs::remove_all(dir_);
        fs::create_directory(dir_);
        int pipeFds[2];
        ASSERT_EQ(::pipe(pipeFds), 0);
        const pid_t pid = ::fork();
        if (pid == 0) {
            ::close(pipeFds[0]);
            auto prefs = Prefs::open(path_);
            for (int i = 1;; ++i) {
                prefs->setInt("Counter", i);
                prefs->setInt("Entry" + std::to_string(i), i);
                if (::write(pipeFds[1], &i, sizeof i) != sizeof i) ::_exit(1);
            }
        }
        ::close(pipeFds[1]);
        int last = 0, value = 0, reports = 0;
        while (reports < killAfter && ::read(pipeFds[0], &value, sizeof value) == sizeof value) {
            last = value;
            ++reports;
        }
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
        while (::read(pipeFds[0], &value, sizeof value) == sizeof value)
            last = value;
        ::close(pipeFds[0]);
        ASSERT_GE(last, killAfter);

        auto prefs = Prefs::open(path_);
        EXPECT_GE(prefs->getInt("Counter"), last);
        EXPECT_LE(prefs->getInt("Counter"), last + 1);
        for (int i = 1; i <= last; ++i)
            ASSERT_EQ(prefs->getInt("Entry" + std::to_string(i)), i) << "entry " << i;
        EXPECT_EQ(errorCount(), 0);
    }
}

// A kill at any moment of the very first start leaves either no file or a whole one, never a
// half-made file that the next start would take for a foreign one and move aside.
TEST_F(PrefsTest, KillDuringTheFirstCreationLeavesNothingToMoveAside) {
    for (int delayUs = 0; delayUs < 3000; delayUs += 100) {
        SCOPED_TRACE("killed after " + std::to_string(delayUs) + " us");
        fs::remove_all(dir_);
        fs::create_directory(dir_);
        const pid_t pid = ::fork();
        if (pid == 0) {
            Prefs::open(path_);
            ::_exit(0);
        }
        ::usleep(static_cast<useconds_t>(delayUs));
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
        Log::startCapture();
        auto prefs = Prefs::open(path_);
        EXPECT_TRUE(prefs->persistent());
        EXPECT_EQ(errorCount(), 0);
        EXPECT_TRUE(filesStartingWith("progress.db.corrupt-").empty());
        EXPECT_TRUE(filesStartingWith("progress.db.creating").empty());
    }
}

// Runs body in a child that cannot override file modes (root can), with the temporary folder
// its own. Returns the child's exit code.
int runUnprivileged(const std::string& dir, const std::function<int()>& body) {
    return runInChild([&] {
        if (::geteuid() == 0) {
            constexpr uid_t kNobody = 65534;
            for (const auto& entry : fs::recursive_directory_iterator(dir))
                if (::chown(entry.path().c_str(), kNobody, kNobody) != 0) return 90;
            if (::chown(dir.c_str(), kNobody, kNobody) != 0) return 91;
            if (::setgid(kNobody) != 0 || ::setuid(kNobody) != 0) return 92;
        }
        return body();
    });
}

// A folder that can be read but not written: the saved progress is ridden and the player is
// told that changes cannot be kept; nothing is created or moved in the folder.
TEST_F(PrefsTest, ReadOnlyFolderKeepsWhatWasSaved) {
    Prefs::open(path_)->setInt("SelectedCycle", 3);
    const auto before = filesStartingWith("");
    const int code = runUnprivileged(dir_, [&] {
        ::chmod(dir_.c_str(), 0500);
        Log::startCapture();
        auto prefs = Prefs::open(path_);
        if (prefs->getInt("SelectedCycle") != 3) return 1;
        if (prefs->persistent()) return 2;
        if (!loggedErrorContaining("cannot be kept") || errorCount() != 1) return 3;
        prefs->setInt("SelectedCycle", 4); // kept in memory for the run
        return prefs->getInt("SelectedCycle") == 4 ? 0 : 4;
    });
    ::chmod(dir_.c_str(), 0700);
    EXPECT_EQ(code, 0);
    EXPECT_EQ(filesStartingWith(""), before);
    EXPECT_EQ(Prefs::open(path_)->getInt("SelectedCycle"), 3);
}

// A game killed mid-run leaves its last entries in the journal only. A start that may only read
// the file reads them through the journal; reading the file alone would lose them.
TEST_F(PrefsTest, AReadOnlyStartAfterAKilledWriterKeepsWhatTheJournalHolds) {
    Prefs::open(path_)->setInt("TotalMoney", 100);
    ASSERT_EQ(runInChild([&]() -> int {
                  auto prefs = Prefs::open(path_);
                  prefs->setInt("TotalMoney", 250);
                  prefs->setInt("Level", 4);
                  ::_exit(0); // killed: nothing checkpointed
              }),
              0);
    ASSERT_TRUE(fs::exists(path_ + "-wal"));
    const int code = runUnprivileged(dir_, [&] {
        ::chmod(path_.c_str(), 0400);
        auto prefs = Prefs::open(path_);
        if (prefs->persistent()) return 1;
        if (prefs->getInt("TotalMoney") != 250) return 2;
        return prefs->getInt("Level") == 4 ? 0 : 3;
    });
    ::chmod(path_.c_str(), 0600);
    EXPECT_EQ(code, 0);
}

// A read-only progress file is read, and leaves no read-only journal behind: once it may be
// written again, the next run writes without an error.
TEST_F(PrefsTest, ReadOnlyFileLeavesNothingThatBreaksTheNextRun) {
    Prefs::open(path_)->setInt("TotalMoney", 250);
    const int code = runUnprivileged(dir_, [&] {
        ::chmod(path_.c_str(), 0400);
        Log::startCapture();
        auto prefs = Prefs::open(path_);
        if (prefs->getInt("TotalMoney") != 250 || prefs->persistent()) return 1;
        if (!loggedErrorContaining("can be read but not written")) return 2;
        prefs.reset();
        ::chmod(path_.c_str(), 0600);
        Log::startCapture();
        prefs = Prefs::open(path_);
        prefs->setInt("TotalMoney", 300);
        if (!prefs->persistent() || errorCount() != 0) return 3;
        prefs.reset();
        return Prefs::open(path_)->getInt("TotalMoney") == 300 ? 0 : 4;
    });
    EXPECT_EQ(code, 0);
}

// Two games on one file: the second one plays what was saved, says that its changes cannot be
// kept, and overwrites nothing of the first one's, which goes on writing. Once the first one
// has quit, the next game writes again.
TEST_F(PrefsTest, ASecondGameOnTheFileKeepsItsChangesToItself) {
    int ready[2], done[2];
    ASSERT_EQ(::pipe(ready), 0);
    ASSERT_EQ(::pipe(done), 0);
    const pid_t pid = ::fork();
    if (pid == 0) {
        auto prefs = Prefs::open(path_);
        prefs->setInt("TotalMoney", 100);
        char byte = 0;
        if (::write(ready[1], &byte, 1) != 1 || ::read(done[0], &byte, 1) != 1) ::_exit(2);
        prefs->setInt("TotalMoney", prefs->getInt("TotalMoney") + 50);
        ::_exit(errorCount() == 0 ? 0 : 1);
    }
    char byte = 0;
    ASSERT_EQ(::read(ready[0], &byte, 1), 1);
    {
        auto second = Prefs::open(path_);
        EXPECT_FALSE(second->persistent());
        EXPECT_EQ(second->getInt("TotalMoney"), 100) << "what was saved is played";
        EXPECT_TRUE(loggedErrorContaining("is in use by another game; changes in this run "
                                          "cannot be kept"));
        EXPECT_EQ(errorCount(), 1);
        second->setInt("TotalMoney", 5000);
        second->setInt("CycleStatus5", 1);
        ASSERT_EQ(::write(done[1], &byte, 1), 1);
        int status = 0;
        ::waitpid(pid, &status, 0);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 0) << "the first game logged errors";
    }
    for (int fd : {ready[0], ready[1], done[0], done[1]})
        ::close(fd);

    Log::startCapture();
    auto prefs = Prefs::open(path_);
    EXPECT_TRUE(prefs->persistent());
    EXPECT_EQ(prefs->getInt("TotalMoney"), 150);
    EXPECT_FALSE(prefs->hasKey("CycleStatus5"));
    EXPECT_EQ(errorCount(), 0);
}

// Entries written in a Batch reach the file together: with the file unable to grow (a full
// disk), none of them is saved, and the game quitting then leaves all the old values.
TEST_F(PrefsTest, ABatchIsSavedWholeOrNotAtAll) {
    const int code = runInChild([&] {
        auto prefs = Prefs::open(path_);
        prefs->setInt("TotalMoney", 5000);
        Log::startCapture();
        stopFileGrowth(path_ + "-wal");
        {
            Prefs::Batch together(*prefs);
            prefs->setInt("TotalMoney", 4000);
            prefs->setInt("CycleStatus2", 1);
            prefs->setString("Big", std::string(256 * 1024, 'b'));
            if (errorCount() != 0) return 1; // nothing is written before the batch ends
        }
        if (errorCount() != 1 || !loggedErrorContaining("'Big', 'CycleStatus2', 'TotalMoney'"))
            return 10 + errorCount();
        return prefs->getInt("TotalMoney") == 4000 ? 0 : 2; // the run goes on with them
    });
    ASSERT_EQ(code, 0);
    auto prefs = Prefs::open(path_);
    EXPECT_EQ(prefs->getInt("TotalMoney"), 5000);
    EXPECT_FALSE(prefs->hasKey("CycleStatus2"));
    EXPECT_FALSE(prefs->hasKey("Big"));
}

// A -wal that another progress file left (here one copied from a game killed mid-run) would
// be replayed into this file and give the player somebody else's numbers. It is moved aside
// and the file keeps its own.
TEST_F(PrefsTest, AJournalOfAnotherFileIsMovedAside) {
    const std::string other = dir_ + "/other.db";
    Prefs::open(path_)->setInt("TotalMoney", 1200);
    ASSERT_EQ(runInChild([&]() -> int {
                  auto prefs = Prefs::open(other);
                  prefs->setInt("TotalMoney", 30337);
                  prefs->setInt("CycleStatus5", 1);
                  ::_exit(0); // killed: the journal stays beside other.db
              }),
              0);
    ASSERT_TRUE(fs::exists(other + "-wal"));
    fs::copy_file(other + "-wal", path_ + "-wal");
    const std::string foreign = readFile(path_ + "-wal");

    Log::startCapture();
    auto prefs = Prefs::open(path_);
    EXPECT_TRUE(prefs->persistent());
    EXPECT_EQ(prefs->getInt("TotalMoney"), 1200);
    EXPECT_FALSE(prefs->hasKey("CycleStatus5"));
    EXPECT_TRUE(loggedErrorContaining("progress.db-wal' is not this file's"));
    EXPECT_EQ(errorCount(), 1);
    const auto moved = filesStartingWith("progress.db.foreign-");
    ASSERT_EQ(moved.size(), 1u);
    EXPECT_EQ(readFile(dir_ + "/" + moved[0]), foreign) << "kept as it was found";
    prefs->setInt("TotalMoney", 1300);
    prefs.reset();
    EXPECT_EQ(Prefs::open(path_)->getInt("TotalMoney"), 1300);

    // The file's own journal, left by a kill, is replayed as before.
    ASSERT_EQ(runInChild([&]() -> int {
                  Prefs::open(path_)->setInt("TotalMoney", 1400);
                  auto kept = Prefs::open(path_);
                  kept->setInt("Level", 4);
                  ::_exit(0);
              }),
              0);
    Log::startCapture();
    prefs = Prefs::open(path_);
    EXPECT_EQ(prefs->getInt("TotalMoney"), 1400);
    EXPECT_EQ(prefs->getInt("Level"), 4);
    EXPECT_EQ(errorCount(), 0);
}

// --- Bad files ----------------------------------------------------------------------------

void makeGoodFile(const std::string& path) {
    auto prefs = Prefs::open(path);
    prefs->setInt("TotalMoney", 999);
    fillStore(*prefs, 2000);
}

void makeForeignFile(const std::string& path, const char* sql) {
    sqlite3* db = nullptr;
    sqlite3_open(path.c_str(), &db);
    sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
    sqlite3_close(db);
}

struct BadFile {
    const char* name;
    std::function<void(const std::string& path)> make;
};

const BadFile kBadFiles[] = {
    {"EmptyFile", [](const std::string& path) { writeFile(path, ""); }},
    {"RandomBytes", [](const std::string& path) { writeFile(path, randomBytes(8192, 1)); }},
    {"TruncatedDatabase",
     [](const std::string& path) {
         makeGoodFile(path);
         fs::resize_file(path, fs::file_size(path) / 2);
     }},
    {"GarbagePagesInTheMiddle",
     [](const std::string& path) {
         makeGoodFile(path);
         std::string bytes = readFile(path);
         const size_t page = 4096, middle = bytes.size() / page / 2 * page;
         bytes.replace(middle, 3 * page, randomBytes(3 * page, 2));
         writeFile(path, bytes);
     }},
    {"StrayWalWithoutDatabase",
     [](const std::string& path) {
         // A leftover journal of a database that is gone, full of real frames.
         auto prefs = Prefs::open(path);
         fillStore(*prefs, 50);
         const std::string wal = readFile(path + "-wal");
         prefs.reset();
         fs::remove(path);
         writeFile(path + "-wal", wal);
     }},
    {"ForeignDatabase",
     [](const std::string& path) {
         makeForeignFile(path, "CREATE TABLE scores (name TEXT, points INTEGER);"
                               "INSERT INTO scores VALUES ('someone', 12)");
     }},
    {"ForeignDatabaseWithOurTableName",
     [](const std::string& path) {
         makeForeignFile(path, "CREATE TABLE entries (key TEXT PRIMARY KEY, value);"
                               "INSERT INTO entries VALUES ('TotalMoney', 123456)");
     }},
    {"DamagedDatabaseWithItsJournals",
     [](const std::string& path) {
         writeFile(path, randomBytes(4096, 3));
         writeFile(path + "-wal", randomBytes(5000, 4));
         writeFile(path + "-shm", randomBytes(32768, 5));
     }},
};

void PrintTo(const BadFile& file, std::ostream* out) {
    *out << file.name;
}

class PrefsBadFileTest : public PrefsTest, public ::testing::WithParamInterface<BadFile> {};

TEST_P(PrefsBadFileTest, IsMovedAsideAndTheGameStartsFromDefaults) {
    GetParam().make(path_);
    std::map<std::string, std::string> original; // suffix -> bytes
    for (const std::string suffix : {"", "-wal", "-shm"})
        if (fs::exists(path_ + suffix)) original[suffix] = readFile(path_ + suffix);
    ASSERT_FALSE(original.empty());
    Log::startCapture();

    auto prefs = Prefs::open(path_);
    EXPECT_TRUE(loggedErrorContaining("'" + path_)) << "the error names the file";
    EXPECT_TRUE(prefs->persistent()) << "a fresh file replaces the bad one";
    EXPECT_EQ(prefs->getInt("TotalMoney"), 0);
    EXPECT_FALSE(prefs->hasKey("Entry1"));

    // Every bad file is kept under one moved-aside name: the database and its -wal byte for
    // byte. The -shm is only an index that SQLite rebuilds while looking, so it is just kept.
    const auto moved = filesStartingWith("progress.db.corrupt-");
    ASSERT_FALSE(moved.empty());
    std::string movedBase = dir_ + "/" + moved.front(); // the shortest name sorts first
    if (!original.count("")) movedBase.resize(movedBase.size() - 4); // only "-wal" was there
    for (const auto& [suffix, bytes] : original) {
        SCOPED_TRACE("file '" + suffix + "'");
        ASSERT_TRUE(fs::exists(movedBase + suffix));
        if (suffix != "-shm") {
            EXPECT_TRUE(readFile(movedBase + suffix) == bytes);
        }
    }
    for (const std::string suffix : {"-wal", "-shm"})
        if (original.count(suffix)) {
            EXPECT_FALSE(readFile(path_ + suffix) == original[suffix]) << suffix << " left behind";
        }

    prefs->setInt("TotalMoney", 5);
    prefs.reset();
    Log::startCapture();
    EXPECT_EQ(Prefs::open(path_)->getInt("TotalMoney"), 5);
    EXPECT_EQ(errorCount(), 0) << "the fresh file is healthy";
    EXPECT_EQ(modeOf(path_), 0600u);
}

INSTANTIATE_TEST_SUITE_P(Files, PrefsBadFileTest, ::testing::ValuesIn(kBadFiles),
                         [](const auto& info) { return std::string(info.param.name); });

// --- Default location ---------------------------------------------------------------------

class PrefsDefaultPathTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* name : {"XDG_DATA_HOME", "HOME"}) {
            const char* value = std::getenv(name);
            saved_.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
        }
        // The folder is made on first use, so the homes live in a temporary folder.
        char pattern[] = "/tmp/cc-home-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        root_ = pattern;
    }
    void TearDown() override {
        for (const auto& [name, value] : saved_)
            set(name.c_str(), value);
        fs::remove_all(root_);
    }
    static void set(const char* name, const std::optional<std::string>& value) {
        if (value)
            ::setenv(name, value->c_str(), 1);
        else
            ::unsetenv(name);
    }
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
    std::string root_;
};

// The folders it makes on the way are the player's alone too, not only the last one: under a
// umask of 0 the data home used to be made open to everyone.
TEST_F(PrefsDefaultPathTest, EveryFolderItMakesIsPrivateWhateverTheUmask) {
    set("XDG_DATA_HOME", root_ + "/new/data");
    const mode_t old = ::umask(0);
    const std::string path = Prefs::defaultPath("some-game");
    ::umask(old);
    ASSERT_EQ(path, root_ + "/new/data/some-game/progress.db");
    for (const char* made : {"/new", "/new/data", "/new/data/some-game"})
        EXPECT_EQ(fs::status(root_ + made).permissions() & fs::perms::all, fs::perms::owner_all)
            << made;
}

TEST_F(PrefsDefaultPathTest, FollowsTheUserDataFolder) {
    struct Case {
        std::optional<std::string> xdg, home; // "@" stands for the temporary root
        std::string expected;
    };
    const Case cases[] = {
        {"@/data", "@/u", "@/data/some-game/progress.db"},
        {std::nullopt, "@/u", "@/u/.local/share/some-game/progress.db"},
        {"", "@/u", "@/u/.local/share/some-game/progress.db"},
        {"relative/data", "@/u", "@/u/.local/share/some-game/progress.db"},
        {std::nullopt, std::nullopt, "./progress.db"},
        {std::nullopt, "", "./progress.db"},
        {std::nullopt, "relative/home", "./progress.db"},
    };
    const auto rooted = [&](std::string s) {
        if (s.rfind('@', 0) == 0) s.replace(0, 1, root_);
        return s;
    };
    for (const Case& c : cases) {
        set("XDG_DATA_HOME", c.xdg ? std::optional(rooted(*c.xdg)) : std::nullopt);
        set("HOME", c.home ? std::optional(rooted(*c.home)) : std::nullopt);
        const std::string path = Prefs::defaultPath("some-game");
        EXPECT_EQ(path, rooted(c.expected)) << "XDG_DATA_HOME=" << c.xdg.value_or("(unset)")
                                            << " HOME=" << c.home.value_or("(unset)");
        // The folder it names is there and the player's own.
        if (path != "./progress.db")
            EXPECT_EQ(fs::status(fs::path(path).parent_path()).permissions() & fs::perms::all,
                      fs::perms::owner_all);
    }
    EXPECT_FALSE(fs::exists("relative")) << "a relative base made a folder";
    // A program the game did not name has no folder: not the data home itself, nor one above.
    set("XDG_DATA_HOME", rooted("@/data"));
    for (const char* name : {"", ".", "..", "a/b"})
        EXPECT_EQ(Prefs::defaultPath(name), "./progress.db") << "name '" << name << "'";
}

} // namespace
