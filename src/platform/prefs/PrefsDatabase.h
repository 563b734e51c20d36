#pragma once

#include "platform/prefs/PrefsValue.h"

#include <memory>
#include <string>

struct sqlite3;
struct sqlite3_stmt;

namespace platform {

// The file behind Prefs: one table of entries in an SQLite database in WAL mode, each write
// committed on its own.
class PrefsDatabase {
public:
    // Opens the file at path and loads its entries into values. The file is checked at once:
    // one that is not a database, is damaged or belongs to something else is moved aside (with
    // its journal files) and replaced by a fresh one. Returns null, with the error logged, when
    // no usable file can be had; values then holds whatever could be read.
    static std::unique_ptr<PrefsDatabase> open(const std::string& path, PrefsValues& values);

    ~PrefsDatabase();
    PrefsDatabase(const PrefsDatabase&) = delete;
    PrefsDatabase& operator=(const PrefsDatabase&) = delete;

    // Both return false on failure, with the reason in lastError().
    bool write(const std::string& key, const PrefsValue& value);
    bool erase(const std::string& key);
    const std::string& lastError() const { return lastError_; }

private:
    PrefsDatabase(sqlite3* db, sqlite3_stmt* write, sqlite3_stmt* erase);
    bool run(sqlite3_stmt* statement);

    sqlite3* db_;
    sqlite3_stmt* write_;
    sqlite3_stmt* erase_;
    std::string lastError_;
};

} // namespace platform
