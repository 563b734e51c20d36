#include "platform/prefs/PrefsDatabase.h"

#include "platform/core/Log.h"
#include "platform/core/PrivateFile.h"
#include "platform/prefs/DirectoryLock.h"
#include "platform/prefs/PrefsFiles.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <random>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace platform {
namespace {

// Marks the file as ours in the database header ("CCou").
constexpr int kApplicationId = 0x43436f75;
// Long enough to ride out the other game's single-entry commit, short enough not to hang.
constexpr int kBusyTimeoutMs = 2000;

constexpr const char* kReadOnly = "the file is read-only";

constexpr const char* kCreateTable =
    "CREATE TABLE entries (key TEXT PRIMARY KEY NOT NULL,"
    " value NOT NULL CHECK (typeof(value) IN ('integer', 'text'))) WITHOUT ROWID";
// One row: the file's own random name and a count that every commit raises, so that each
// transaction in the journal carries the name of the file it was made for.
constexpr const char* kCreateStamp =
    "CREATE TABLE stamp (id TEXT NOT NULL, writes INTEGER NOT NULL)";

struct DbCloser {
    void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
struct StatementFinalizer {
    void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
using DbPtr = std::unique_ptr<sqlite3, DbCloser>;
using StatementPtr = std::unique_ptr<sqlite3_stmt, StatementFinalizer>;

// What a failed step of opening says about the file: Bad files are moved aside and replaced;
// Unusable ones (locked, unreadable, read-only) are left alone for a later run.
// ForeignJournal: the file is good but its -wal is not its own; the journal is moved aside.
enum class Fault { None, Bad, Unusable, ForeignJournal };

struct Check {
    Fault fault = Fault::None;
    std::string reason;
    bool failed() const { return fault != Fault::None; }
};

Check failure(sqlite3* db, int rc) {
    const int primary = rc & 0xff;
    const bool bad = primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
    return {bad ? Fault::Bad : Fault::Unusable, db ? sqlite3_errmsg(db) : sqlite3_errstr(rc)};
}

std::string columnText(sqlite3_stmt* statement, int column) {
    const auto* text = sqlite3_column_text(statement, column);
    const int size = sqlite3_column_bytes(statement, column);
    return text ? std::string(reinterpret_cast<const char*>(text), size) : std::string();
}

// Runs sql and hands each row to onRow, which may stop with a failed Check.
template <class OnRow> Check query(sqlite3* db, const char* sql, OnRow onRow) {
    sqlite3_stmt* raw = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &raw, nullptr);
    StatementPtr statement(raw);
    if (rc != SQLITE_OK) return failure(db, rc);
    while ((rc = sqlite3_step(raw)) == SQLITE_ROW) {
        Check check = onRow(raw);
        if (check.failed()) return check;
    }
    return rc == SQLITE_DONE ? Check{} : failure(db, rc);
}

Check checkIntegrity(sqlite3* db) {
    return query(db, "PRAGMA quick_check", [](sqlite3_stmt* row) {
        std::string result = columnText(row, 0);
        if (result == "ok") return Check{};
        // The report can run to many lines; its start is enough for one log line.
        std::replace(result.begin(), result.end(), '\n', ' ');
        if (result.size() > 160) result = result.substr(0, 160) + "...";
        return Check{Fault::Bad, "damaged: " + result};
    });
}

std::vector<std::string> column(sqlite3* db, const char* sql, Check& check) {
    std::vector<std::string> values;
    check = query(db, sql, [&](sqlite3_stmt* row) {
        values.push_back(columnText(row, 0));
        return Check{};
    });
    return values;
}

// A valid database with other tables belongs to something else; writing ours into it would
// spoil it, and reading it would give the player somebody else's numbers.
Check checkSchema(sqlite3* db) {
    Check check;
    const auto appId = column(db, "PRAGMA application_id", check);
    if (check.failed()) return check;
    const auto objects = column(db, "SELECT type || ' ' || name FROM sqlite_master", check);
    if (check.failed()) return check;
    const auto columns = column(db, "SELECT name FROM pragma_table_info('entries')", check);
    if (check.failed()) return check;
    const auto stamp = column(db, "SELECT name FROM pragma_table_info('stamp')", check);
    if (check.failed()) return check;
    using Names = std::vector<std::string>;
    // Files from before the stamp have the entries alone; the stamp is added on opening.
    const bool stamped =
        objects == Names{"table entries", "table stamp"} && stamp == Names{"id", "writes"};
    const bool ours = appId == Names{std::to_string(kApplicationId)} &&
                      (objects == Names{"table entries"} || stamped) &&
                      columns == Names{"key", "value"};
    return ours ? Check{} : Check{Fault::Bad, "not a saved-progress database"};
}

// The file's name from its stamp; empty for a file from before the stamp.
std::string stampId(sqlite3* db, Check& check) {
    const auto tables = column(db, "SELECT name FROM sqlite_master WHERE name = 'stamp'", check);
    if (check.failed() || tables.empty()) return {};
    const auto ids = column(db, "SELECT id FROM stamp", check);
    return ids.size() == 1 ? ids.front() : std::string();
}

std::string randomId() {
    std::random_device device;
    std::uniform_int_distribution<unsigned> byte(0, 255);
    std::string id;
    for (int i = 0; i < 16; ++i) {
        char hex[3];
        std::snprintf(hex, sizeof hex, "%02x", byte(device));
        id += hex;
    }
    return id;
}

std::string createStampSql() {
    return std::string(kCreateStamp) + "; INSERT INTO stamp VALUES ('" + randomId() + "', 0)";
}

Check load(sqlite3* db, const std::string& path, PrefsValues& values) {
    return query(db, "SELECT key, value FROM entries", [&](sqlite3_stmt* row) {
        const std::string key = columnText(row, 0);
        const int type = sqlite3_column_type(row, 1);
        const sqlite3_int64 number = sqlite3_column_int64(row, 1);
        if (type == SQLITE_TEXT) {
            values[key] = columnText(row, 1);
        } else if (type == SQLITE_INTEGER && number >= INT_MIN && number <= INT_MAX) {
            values[key] = static_cast<int>(number);
        } else {
            Log::error("saved progress: entry '" + key + "' in '" + path +
                       "' is neither a 32-bit integer nor a text; ignored");
        }
        return Check{};
    });
}

Check exec(sqlite3* db, const std::string& sql) {
    const int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr);
    return rc == SQLITE_OK ? Check{} : failure(db, rc);
}

// Creates a new file with the table in it. It is made complete under a temporary name and
// then linked into place, so a kill at any moment leaves either no file or a whole one: a
// half-made file would look foreign to the next start and be moved aside.
bool createFresh(const std::string& path, std::string& error) {
    const std::string temp = path + ".creating";
    prefsfiles::removeWithCompanions(temp); // left by a start that was killed
    const int fd = ::open(temp.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) {
        error = std::strerror(errno);
        return false;
    }
    ::close(fd);
    sqlite3* raw = nullptr;
    const int rc = sqlite3_open_v2(temp.c_str(), &raw, SQLITE_OPEN_READWRITE, nullptr);
    DbPtr db(raw);
    Check check = rc == SQLITE_OK ? Check{} : failure(raw, rc);
    if (!check.failed())
        check = exec(raw, "BEGIN; PRAGMA application_id = " + std::to_string(kApplicationId) +
                              "; " + kCreateTable + "; " + createStampSql() +
                              "; COMMIT; PRAGMA journal_mode = WAL");
    db.reset(); // the last connection folds and removes the temporary journal
    if (check.failed()) {
        error = check.reason;
        prefsfiles::removeWithCompanions(temp);
        return false;
    }
    // link() never replaces: if another game got there first, its file stays.
    const bool linked = ::link(temp.c_str(), path.c_str()) == 0 || errno == EEXIST;
    if (!linked) error = std::strerror(errno);
    prefsfiles::removeWithCompanions(temp);
    return linked;
}

// "file:" URI of a path: the characters that mean something in a URI are escaped.
std::string fileUri(const std::string& path, const char* query) {
    std::string uri = "file:";
    for (const char c : path) {
        if (c == '%' || c == '?' || c == '#') {
            char hex[4];
            std::snprintf(hex, sizeof hex, "%%%02X", static_cast<unsigned char>(c));
            uri += hex;
        } else {
            uri += c;
        }
    }
    return uri + "?" + query;
}

// Reads the entries without writing or creating anything beside the file: a read-only folder
// cannot take a -shm, and a -shm made beside a read-only file is read-only too and breaks
// the next run that could write. Without a -wal the database file holds everything, so it
// is read as immutable; with one, SQLite reads through the journal files that are there.
Check readOnly(const std::string& path, PrefsValues& values) {
    Check check;
    const bool journal = prefsfiles::exists(path + "-wal");
    for (const char* query : {journal ? "mode=ro" : "immutable=1", "immutable=1"}) {
        values.clear();
        sqlite3* raw = nullptr;
        const int rc = sqlite3_open_v2(fileUri(path, query).c_str(), &raw,
                                       SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
        DbPtr db(raw);
        check = rc == SQLITE_OK ? Check{} : failure(raw, rc);
        if (!check.failed()) check = checkIntegrity(raw);
        if (!check.failed()) check = checkSchema(raw);
        if (!check.failed()) check = load(raw, path, values);
        if (!check.failed() || check.fault == Fault::Bad) return check;
    }
    return check;
}

bool canWrite(const std::string& path) {
    return ::access(path.c_str(), W_OK) == 0;
}

struct Connection {
    DbPtr db;
    StatementPtr write;
    StatementPtr erase;
    StatementPtr stamp;
};

Check prepare(sqlite3* db, const char* sql, StatementPtr& out) {
    sqlite3_stmt* raw = nullptr;
    const int rc = sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &raw, nullptr);
    out.reset(raw);
    return rc == SQLITE_OK ? Check{} : failure(db, rc);
}

// Whether a -wal with at least one frame beyond its 32-byte header lies beside path.
bool hasJournalFrames(const std::string& path) {
    struct stat st {};
    return ::lstat((path + "-wal").c_str(), &st) == 0 && st.st_size > 32;
}

// Judges the journal by the database file alone (read as immutable, which ignores the -wal):
// when the file alone is sound, a journal that spoils it, or that carries another file's
// stamp, is not this file's. viewed is the verdict on the file as seen through the journal.
Check checkJournal(sqlite3* db, const std::string& path, const Check& viewed) {
    sqlite3* raw = nullptr;
    const int rc = sqlite3_open_v2(fileUri(path, "immutable=1").c_str(), &raw,
                                   SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
    DbPtr alone(raw);
    Check check = rc == SQLITE_OK ? Check{} : failure(raw, rc);
    if (!check.failed()) check = checkIntegrity(raw);
    if (!check.failed()) check = checkSchema(raw);
    const std::string ownId = check.failed() ? std::string() : stampId(raw, check);
    if (check.failed()) return {}; // the file itself is at fault, or cannot tell
    if (viewed.failed()) return {Fault::ForeignJournal, "its journal spoils it: " + viewed.reason};
    const std::string seenId = stampId(db, check);
    if (check.failed()) return check;
    if (!ownId.empty() && seenId != ownId)
        return {Fault::ForeignJournal, "its journal was written for another database"};
    return {};
}

Check connect(const std::string& path, Connection& connection, PrefsValues& values) {
    sqlite3* raw = nullptr;
    const int rc = sqlite3_open_v2(path.c_str(), &raw, SQLITE_OPEN_READWRITE, nullptr);
    connection.db.reset(raw);
    if (rc != SQLITE_OK) return failure(raw, rc);
    sqlite3_busy_timeout(raw, kBusyTimeoutMs);
    // Until the file has passed its checks, closing must not fold the journal into it or
    // delete the journal: a bad file is moved aside as it was found.
    sqlite3_db_config(raw, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);

    Check check = checkIntegrity(raw);
    if (!check.failed()) check = checkSchema(raw);
    if (check.fault != Fault::Unusable && hasJournalFrames(path)) {
        const Check journal = checkJournal(raw, path, check);
        if (journal.failed()) return journal;
    }
    if (!check.failed()) check = load(raw, path, values);
    if (check.failed()) return check;
    if (sqlite3_db_readonly(raw, "main") == 1) return {Fault::Unusable, kReadOnly};
    sqlite3_db_config(raw, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    // NORMAL in WAL mode loses nothing when the process dies, only on power loss.
    check = exec(raw, "PRAGMA journal_mode = WAL; PRAGMA synchronous = NORMAL");
    if (!check.failed() && stampId(raw, check).empty() && !check.failed())
        check = exec(raw, "BEGIN IMMEDIATE; DROP TABLE IF EXISTS stamp; " + createStampSql() +
                              "; COMMIT");
    if (!check.failed())
        check = prepare(raw, "INSERT OR REPLACE INTO entries (key, value) VALUES (?1, ?2)",
                        connection.write);
    if (!check.failed())
        check = prepare(raw, "DELETE FROM entries WHERE key = ?1", connection.erase);
    if (!check.failed())
        check = prepare(raw, "UPDATE stamp SET writes = writes + 1", connection.stamp);
    return check;
}

} // namespace

std::unique_ptr<PrefsDatabase> PrefsDatabase::open(const std::string& path, PrefsValues& values) {
    values.clear();
    const std::string inMemory = "; progress is kept in memory for this run only";
    const std::string dir = prefsfiles::parentDirectory(path);
    std::string error;
    if (!createPrivateDirectories(dir, error)) {
        Log::error("saved progress: cannot use '" + path + "': " + error + inMemory);
        return nullptr;
    }
    DirectoryLock lock(dir);
    const std::string unkept = "; changes in this run cannot be kept";

    // Progress that can be read but not written is still the player's: ride what was saved.
    if (prefsfiles::exists(path) && (!canWrite(path) || !canWrite(dir))) {
        const std::string why =
            canWrite(dir) ? "the file is read-only" : "its folder '" + dir + "' is read-only";
        const Check check = readOnly(path, values);
        if (!check.failed()) {
            Log::error("saved progress: '" + path + "' can be read but not written (" + why + ")" +
                       unkept);
            return nullptr;
        }
        if (check.fault == Fault::Unusable || !canWrite(dir)) {
            values.clear();
            Log::error("saved progress: cannot use '" + path + "': " + check.reason + " and " +
                       why + inMemory);
            return nullptr;
        }
        values.clear(); // a bad file in a folder we may write to is moved aside below
    }

    // Two games writing one file would each write their own copy over the other's: the second
    // one plays what was saved and keeps its changes to itself.
    WriterLock writer(path);
    if (writer.takenByAnother()) {
        const std::string inUse = "saved progress: '" + path + "' is in use by another game";
        const Check check = prefsfiles::exists(path) ? readOnly(path, values) : Check{};
        if (!check.failed()) {
            Log::error(inUse + unkept);
            return nullptr;
        }
        values.clear();
        Log::error(inUse + " and cannot be read (" + check.reason + ")" + inMemory);
        return nullptr;
    }

    // Later rounds open the file again once a foreign journal is moved away, and the fresh
    // file made after moving a bad one aside.
    for (int round = 0; round < 3; ++round) {
        if (!prefsfiles::exists(path)) {
            const auto strays = prefsfiles::existingCompanions(path);
            if (!strays.empty()) {
                const std::string moved = prefsfiles::moveAside(path, error);
                Log::error("saved progress: '" + strays.front() +
                           "' lies there without its database; moved aside to '" + moved +
                           strays.front().substr(path.size()) + "'");
            }
            if (!createFresh(path, error)) {
                Log::error("saved progress: cannot create '" + path + "': " + error + inMemory);
                return nullptr;
            }
        }
        prefsfiles::makePrivate(path);

        Connection connection;
        const Check check = connect(path, connection, values);
        if (!check.failed()) {
            return std::unique_ptr<PrefsDatabase>(new PrefsDatabase(
                std::move(writer), connection.db.release(), connection.write.release(),
                connection.erase.release(), connection.stamp.release()));
        }
        if (check.fault == Fault::ForeignJournal) {
            connection = {}; // closes without folding the journal in
            values.clear();
            const std::string journal = path + "-wal";
            const std::string moved = prefsfiles::moveJournalAside(path, error);
            if (moved.empty()) {
                Log::error("saved progress: '" + journal + "' is not this file's (" + check.reason +
                           ") and cannot be moved aside: " + error + inMemory);
                return nullptr;
            }
            Log::error("saved progress: '" + journal + "' is not this file's (" + check.reason +
                       "); moved aside to '" + moved + "', keeping what '" + path + "' holds");
            continue;
        }
        if (check.fault == Fault::Unusable) {
            if (check.reason == kReadOnly)
                Log::error("saved progress: '" + path + "' can be read but not written (" +
                           check.reason + ")" + unkept);
            else
                Log::error("saved progress: cannot use '" + path + "': " + check.reason + inMemory);
            return nullptr;
        }
        connection = {};
        values.clear();
        const std::string moved = prefsfiles::moveAside(path, error);
        if (moved.empty()) {
            Log::error("saved progress: '" + path + "' is unusable (" + check.reason +
                       ") and cannot be moved aside: " + error + inMemory);
            return nullptr;
        }
        Log::error("saved progress: '" + path + "' is unusable (" + check.reason +
                   "); moved aside to '" + moved + "', starting from defaults");
    }
    Log::error("saved progress: the fresh file '" + path + "' is unusable too" + inMemory);
    return nullptr;
}

PrefsDatabase::PrefsDatabase(WriterLock lock, sqlite3* db, sqlite3_stmt* write, sqlite3_stmt* erase,
                             sqlite3_stmt* stamp)
    : lock_(std::move(lock)), db_(db), write_(write), erase_(erase), stamp_(stamp) {}

PrefsDatabase::~PrefsDatabase() {
    sqlite3_finalize(write_);
    sqlite3_finalize(erase_);
    sqlite3_finalize(stamp_);
    sqlite3_close_v2(db_); // before lock_ goes: the last commit is folded in under the lock
}

bool PrefsDatabase::commit(const std::vector<Change>& changes) {
    // IMMEDIATE takes the write lock first, so nothing fails half-way for being locked.
    bool ok = sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK;
    if (!ok) {
        lastError_ = sqlite3_errmsg(db_);
        return false;
    }
    for (const Change& change : changes) {
        ok = change.value ? write(change.key, *change.value) : erase(change.key);
        if (!ok) break;
    }
    if (ok) ok = run(stamp_);
    if (ok && sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) {
        lastError_ = sqlite3_errmsg(db_);
        ok = false;
    }
    // A failed COMMIT (a full disk) can leave the transaction open; nothing of it may stay.
    if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    return ok;
}

bool PrefsDatabase::write(const std::string& key, const PrefsValue& value) {
    // Bound parameters only: keys and texts come from outside. SQLITE_STATIC is safe because
    // run() finishes with the statement before the strings can change.
    sqlite3_bind_text(write_, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    if (const int* number = std::get_if<int>(&value)) {
        sqlite3_bind_int(write_, 2, *number);
    } else {
        const std::string& text = std::get<std::string>(value);
        sqlite3_bind_text(write_, 2, text.data(), static_cast<int>(text.size()), SQLITE_STATIC);
    }
    return run(write_);
}

bool PrefsDatabase::erase(const std::string& key) {
    sqlite3_bind_text(erase_, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    return run(erase_);
}

bool PrefsDatabase::run(sqlite3_stmt* statement) {
    const int rc = sqlite3_step(statement);
    const bool ok = rc == SQLITE_DONE;
    if (!ok) lastError_ = sqlite3_errmsg(db_);
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
    return ok;
}

} // namespace platform
