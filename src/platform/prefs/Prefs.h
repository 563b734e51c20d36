#pragma once

#include "platform/core/KeyValueStore.h"
#include "platform/prefs/PrefsValue.h"

#include <memory>
#include <set>
#include <string>
#include <string_view>

namespace platform {

class PrefsDatabase;

// The persistent key-value store behind the player's saved progress. Reads are served from
// memory; every write goes straight to the file so that nothing is lost if the process dies.
// A store whose file could not be used keeps working in memory for the rest of the run.
class Prefs : public KeyValueStore {
public:
    // Never returns null. A file that is corrupt or not ours is moved aside and replaced by a
    // fresh one; a path that cannot be opened at all gives an in-memory store. Both are logged.
    static std::unique_ptr<Prefs> open(const std::string& path);

    // progress.db in the user data folder of the program `name` (userDataDir), else
    // ./progress.db when there is none.
    static std::string defaultPath(const std::string& name);

    ~Prefs() override;
    Prefs(const Prefs&) = delete;
    Prefs& operator=(const Prefs&) = delete;

    int getInt(std::string_view key, int def = 0) const override;
    std::string getString(std::string_view key, std::string_view def = "") const override;
    bool holds(std::string_view key, std::string_view text) const override;
    void setInt(std::string_view key, int value) override;
    void setString(std::string_view key, std::string_view value) override;
    void deleteKey(std::string_view key) override;
    bool hasKey(std::string_view key) const override;
    const std::string& path() const { return path_; }
    bool persistent() const { return db_ != nullptr; }

private:
    Prefs(std::string path, std::unique_ptr<PrefsDatabase> db, PrefsValues values);
    void beginBatch() override;
    // Commits what the batches held once the outermost one ends.
    void endBatch() override;
    void set(std::string_view key, PrefsValue value);
    // Commits every pending entry at once, unless a Batch is still open.
    void flush();

    std::string path_;
    std::unique_ptr<PrefsDatabase> db_;
    PrefsValues values_;
    // A full disk fails every write; one error per run of failures is enough.
    bool failing_ = false;
    int openBatches_ = 0;
    // Keys changed in memory and not yet in the file: those of an open Batch, and those whose
    // commit failed, which go again with the next one.
    std::set<std::string, std::less<>> pending_;
};

} // namespace platform
