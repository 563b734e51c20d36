#pragma once

#include "platform/prefs/PrefsValue.h"

#include "platform/prefs/DirectoryLock.h"

#include <memory>
#include <string>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace platform {

// The file behind Prefs: one table of entries in an SQLite database in WAL mode. One game at a
// time writes it; a second one started on the same file reads it and keeps its changes in
// memory. Every commit also counts in a one-row table that names the file, so a journal left
// by another database can be told from this file's own.
class PrefsDatabase {
public:
    // An entry to write, or to delete when value is null.
    struct Change {
        const std::string& key;
        const PrefsValue* value;
    };

    // Opens the file at path and loads its entries into values. The file is checked at once:
    // one that is not a database, is damaged or belongs to something else is moved aside (with
    // its journal files) and replaced by a fresh one. Returns null, with the error logged, when
    // no usable file can be had; values then holds whatever could be read.
    static std::unique_ptr<PrefsDatabase> open(const std::string& path, PrefsValues& values);

    ~PrefsDatabase();
    PrefsDatabase(const PrefsDatabase&) = delete;
    PrefsDatabase& operator=(const PrefsDatabase&) = delete;

    // Writes all the changes in one transaction: all of them reach the file or none. Returns
    // false on failure, with the reason in lastError().
    bool commit(const std::vector<Change>& changes);
    const std::string& lastError() const { return lastError_; }

private:
    PrefsDatabase(WriterLock lock, sqlite3* db, sqlite3_stmt* write, sqlite3_stmt* erase,
                  sqlite3_stmt* stamp);
    bool run(sqlite3_stmt* statement);
    bool write(const std::string& key, const PrefsValue& value);
    bool erase(const std::string& key);

    WriterLock lock_;
    sqlite3* db_;
    sqlite3_stmt* write_;
    sqlite3_stmt* erase_;
    sqlite3_stmt* stamp_;
    std::string lastError_;
};

} // namespace platform
