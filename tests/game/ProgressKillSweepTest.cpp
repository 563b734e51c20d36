// The writes of a purchase, a level's pay and unlock, a failed level's pay and a reward, killed
// at every write the saved-progress file sees: the next start finds all of the old values or
// all of the new ones, never a mix.

#include "frontend/StoreReward.h"
#include "frontend/VehicleSel.h"
#include "level/GameManager.h"
#include "support/TestWorld.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <map>
#include <sqlite3.h>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

// --- A file layer that dies after its Nth write, sync or truncation ---------------------

constexpr int kKilled = 77;
long writesLeft = 0; // 0: not armed
long writesSeen = 0;

struct KillFile {
    sqlite3_file base;
    sqlite3_file* real; // placed right after this struct, in the same allocation
};

sqlite3_vfs* realVfs = nullptr;
sqlite3_vfs killVfs;
sqlite3_io_methods killMethods;

sqlite3_file* real(sqlite3_file* f) {
    return reinterpret_cast<KillFile*>(f)->real;
}

// Dies once the Nth write has reached the file, as abruptly as a kill would.
int afterWrite(int rc) {
    ++writesSeen;
    if (writesLeft > 0 && --writesLeft == 0) ::_exit(kKilled);
    return rc;
}

int killOpen(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags) {
    auto* kf = reinterpret_cast<KillFile*>(file);
    kf->real = reinterpret_cast<sqlite3_file*>(kf + 1);
    const int rc = realVfs->xOpen(realVfs, name, kf->real, flags, outFlags);
    if (rc != SQLITE_OK || !kf->real->pMethods) {
        file->pMethods = nullptr;
        return rc;
    }
    const sqlite3_io_methods* m = kf->real->pMethods;
    killMethods = {
        m->iVersion,
        [](sqlite3_file* f) { return real(f)->pMethods->xClose(real(f)); },
        [](sqlite3_file* f, void* b, int n, sqlite3_int64 at) {
            return real(f)->pMethods->xRead(real(f), b, n, at);
        },
        [](sqlite3_file* f, const void* b, int n, sqlite3_int64 at) {
            return afterWrite(real(f)->pMethods->xWrite(real(f), b, n, at));
        },
        [](sqlite3_file* f, sqlite3_int64 size) {
            return afterWrite(real(f)->pMethods->xTruncate(real(f), size));
        },
        [](sqlite3_file* f, int flags) {
            return afterWrite(real(f)->pMethods->xSync(real(f), flags));
        },
        [](sqlite3_file* f, sqlite3_int64* size) {
            return real(f)->pMethods->xFileSize(real(f), size);
        },
        [](sqlite3_file* f, int lock) { return real(f)->pMethods->xLock(real(f), lock); },
        [](sqlite3_file* f, int lock) { return real(f)->pMethods->xUnlock(real(f), lock); },
        [](sqlite3_file* f, int* out) {
            return real(f)->pMethods->xCheckReservedLock(real(f), out);
        },
        [](sqlite3_file* f, int op, void* arg) {
            return real(f)->pMethods->xFileControl(real(f), op, arg);
        },
        [](sqlite3_file* f) { return real(f)->pMethods->xSectorSize(real(f)); },
        [](sqlite3_file* f) { return real(f)->pMethods->xDeviceCharacteristics(real(f)); },
        [](sqlite3_file* f, int page, int size, int extend, void volatile** out) {
            return real(f)->pMethods->xShmMap(real(f), page, size, extend, out);
        },
        [](sqlite3_file* f, int offset, int n, int flags) {
            return real(f)->pMethods->xShmLock(real(f), offset, n, flags);
        },
        [](sqlite3_file* f) { real(f)->pMethods->xShmBarrier(real(f)); },
        [](sqlite3_file* f, int remove) { return real(f)->pMethods->xShmUnmap(real(f), remove); },
        [](sqlite3_file* f, sqlite3_int64 at, int n, void** out) {
            return real(f)->pMethods->xFetch(real(f), at, n, out);
        },
        [](sqlite3_file* f, sqlite3_int64 at, void* p) {
            return real(f)->pMethods->xUnfetch(real(f), at, p);
        },
    };
    file->pMethods = &killMethods;
    return rc;
}

void installKillVfs() {
    realVfs = sqlite3_vfs_find(nullptr);
    killVfs = *realVfs;
    killVfs.zName = "kill-at-write";
    killVfs.szOsFile = static_cast<int>(sizeof(KillFile)) + realVfs->szOsFile;
    killVfs.xOpen = killOpen;
    sqlite3_vfs_register(&killVfs, 1);
}

// --- The kinds of write ------------------------------------------------------------------

using Values = std::map<std::string, int>;

struct Kind {
    const char* name;
    Values before, after;
    // Builds the scene the player would be in; the store is an in-memory one here.
    std::function<void(test::TestWorld&)> setUp;
    // What the player does; it writes to the store the world has by then.
    std::function<void(test::TestWorld&)> act;
};

void loadLevel(test::TestWorld& world) {
    std::ifstream in(test::sourcePath("assets/scenes/Level1.json"));
    std::stringstream text;
    text << in.rdbuf();
    ASSERT_EQ(world.loadSceneJson(text.str(), "Level1"), "");
}

VehicleSel* selector(test::TestWorld& world) {
    return world.find("VehicleSel")->getComponent<VehicleSel>();
}

GameManager& gameManager(test::TestWorld& world) {
    return *world.find("Player1")->getComponent<GameManager>();
}

const Kind kKinds[] = {
    {"purchase",
     {{"TotalMoney", 5000}, {"CycleStatus2", 0}},
     {{"TotalMoney", 4000}, {"CycleStatus2", 1}},
     [](test::TestWorld& world) {
         ASSERT_TRUE(world.loadScene("VehicleSel"));
         world.step();
         world.engine().callMethod(*selector(world), "_NextBtn");
         world.stepSeconds(2.1f);
     },
     [](test::TestWorld& world) { world.engine().callMethod(*selector(world), "_BuyBtn"); }},
    {"completion (pay and unlock)",
     {{"TotalMoney", 1000}, {"TodaySale", 280}, {"TotalUnlockedlevels", 1}},
     {{"TotalMoney", 1280}, {"TodaySale", 280}, {"TotalUnlockedlevels", 2}},
     loadLevel,
     [](test::TestWorld& world) {
         GameManager& gm = gameManager(world);
         gm.SalesFinihed = gm.TargetSale;
         world.step();
     }},
    {"failure (pay)",
     {{"TotalMoney", 1000}, {"TodaySale", 280}, {"TotalUnlockedlevels", 1}},
     {{"TotalMoney", 1280}, {"TodaySale", 280}, {"TotalUnlockedlevels", 1}},
     loadLevel,
     [](test::TestWorld& world) {
         world.engine().sendMessage(*gameManager(world).object(), "LevelFail");
     }},
    {"reward",
     {{"TotalMoney", 1000}},
     {{"TotalMoney", 6000}},
     [](test::TestWorld&) {},
     [](test::TestWorld& world) { StoreReward::rewardAction(world.engine())(); }},
};

void save(const std::string& path, const Values& values) {
    auto prefs = platform::Prefs::open(path);
    for (const auto& [key, value] : values)
        prefs->setInt(key, value);
}

Values load(const std::string& path, const Values& keys) {
    auto prefs = platform::Prefs::open(path);
    Values values;
    for (const auto& entry : keys)
        values[entry.first] = prefs->getInt(entry.first);
    return values;
}

// Runs the kind's act in a child that dies after write number killAt (0: never). Returns the
// child's exit code: kKilled when it died, 0 when it finished.
int runKilledAt(const Kind& kind, test::TestWorld& world, const std::string& path, long killAt,
                long* writes) {
    int pipeFds[2];
    if (::pipe(pipeFds) != 0) return -1;
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(pipeFds[0]);
        installKillVfs();
        world.engine().setPrefs(platform::Prefs::open(path));
        writesSeen = 0;
        writesLeft = killAt;
        kind.act(world);
        writesLeft = 0;
        const long seen = writesSeen;
        ::_exit(::write(pipeFds[1], &seen, sizeof seen) == sizeof seen ? 0 : 3);
    }
    ::close(pipeFds[1]);
    long seen = 0;
    if (::read(pipeFds[0], &seen, sizeof seen) == sizeof seen && writes) *writes = seen;
    ::close(pipeFds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

TEST(ProgressKillSweep, EveryKillLeavesAllOldOrAllNewValues) {
    for (const Kind& kind : kKinds) {
        SCOPED_TRACE(kind.name);
        test::TempDir dir;
        const std::string path = dir.file("progress.db");
        test::TestWorld world;
        // The scene is built once, on a store that keeps nothing; each child takes the file.
        std::ofstream(dir.file("plain")).put('\n');
        world.engine().setPrefs(platform::Prefs::open(dir.file("plain/progress.db")));
        for (const auto& [key, value] : kind.before)
            world.prefs().setInt(key, value);
        kind.setUp(world);

        // A run without a kill counts the writes and shows that the act does what it should.
        save(path, kind.before);
        long writes = 0;
        ASSERT_EQ(runKilledAt(kind, world, path, 0, &writes), 0);
        ASSERT_EQ(load(path, kind.after), kind.after);
        ASSERT_GT(writes, 0);

        int old = 0, fresh = 0, mixed = 0;
        for (long killAt = 1; killAt <= writes; ++killAt) {
            std::remove(path.c_str());
            for (const char* suffix : {"-wal", "-shm"})
                std::remove((path + suffix).c_str());
            save(path, kind.before);
            ASSERT_EQ(runKilledAt(kind, world, path, killAt, nullptr), kKilled) << killAt;
            const Values found = load(path, kind.before);
            if (found == kind.before)
                ++old;
            else if (found == kind.after)
                ++fresh;
            else
                ++mixed;
            EXPECT_TRUE(found == kind.before || found == kind.after)
                << "killed at write " << killAt << " of " << writes;
        }
        std::printf("kill sweep, %s: %ld kill points, old %d, new %d, mixed %d\n", kind.name,
                    writes, old, fresh, mixed);
        EXPECT_EQ(mixed, 0);
        EXPECT_GT(old, 0);
    }
}

} // namespace
