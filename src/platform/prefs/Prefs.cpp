/*
 * Keeps saved values in memory and writes changes through to a database. Reads look only at
 * values_; set and deleteKey change values_ first, note the key in pending_, then call flush,
 * which looks up each pending key's current value and commits them together. An open batch holds
 * flush back, and a failed commit leaves its keys pending for the next attempt. With no database
 * the same paths run, but nothing leaves memory.
 */
#include "platform/prefs/Prefs.h"

#include "platform/core/Log.h"
#include "platform/core/UserData.h"
#include "platform/prefs/PrefsDatabase.h"

namespace platform {

std::unique_ptr<Prefs> Prefs::open(const std::string& path) {
    PrefsValues values;
    // The database fills values as it opens. A null db is a valid result and makes the store
    // memory-only.
    auto db = PrefsDatabase::open(path, values);
    return std::unique_ptr<Prefs>(new Prefs(path, std::move(db), std::move(values)));
}

std::string Prefs::defaultPath(const std::string& name) {
    const std::string dir = userDataDir(name);
    return dir.empty() ? "./progress.db" : dir + "/progress.db";
}

Prefs::Prefs(std::string path, std::unique_ptr<PrefsDatabase> db, PrefsValues values)
    : path_(std::move(path)), db_(std::move(db)), values_(std::move(values)) {}

// Defined here, where PrefsDatabase is complete, because the unique_ptr has to delete it.
Prefs::~Prefs() = default;

int Prefs::getInt(std::string_view key, int def) const {
    const auto it = values_.find(key);
    if (it == values_.end()) return def;
    // There is no conversion between types: a key holding the string "5" yields def here, just as
    // a missing key does.
    const int* value = std::get_if<int>(&it->second);
    return value ? *value : def;
}

std::string Prefs::getString(std::string_view key, std::string_view def) const {
    const auto it = values_.find(key);
    if (it == values_.end()) return std::string(def);
    const std::string* value = std::get_if<std::string>(&it->second);
    return value ? *value : std::string(def);
}

bool Prefs::holds(std::string_view key, std::string_view text) const {
    const auto it = values_.find(key);
    const std::string* value =
        it == values_.end() ? nullptr : std::get_if<std::string>(&it->second);
    // A missing key or an int is false even for empty text, unlike comparing getString's result,
    // where the default would match.
    return value && *value == text;
}

void Prefs::setInt(std::string_view key, int value) {
    set(key, value);
}

void Prefs::setString(std::string_view key, std::string_view value) {
    set(key, std::string(value));
}

void Prefs::deleteKey(std::string_view key) {
    const auto it = values_.find(key);
    // A key absent from memory may still be pending, when its deletion waits on a batch or a
    // failed commit; then flush gets another try. If it is not pending either, there is nothing to
    // write.
    if (it != values_.end())
        values_.erase(it);
    else if (!pending_.contains(key))
        return;
    pending_.emplace(key);
    flush();
}

bool Prefs::hasKey(std::string_view key) const {
    return values_.find(key) != values_.end();
}

void Prefs::set(std::string_view key, PrefsValue value) {
    auto stored = values_.find(key);
    // The file holds this already. Levels save their number and reset the day's sale at every
    // start, and the first write of a run waits on the disk for the journal (tens of ms while
    // the disk is busy), in front of the first frame.
    if (stored != values_.end() && stored->second == value && !pending_.contains(key)) return;
    if (stored == values_.end())
        values_.emplace(std::string(key), std::move(value));
    else
        stored->second = std::move(value);
    pending_.emplace(key);
    flush();
}

void Prefs::beginBatch() {
    ++openBatches_;
}

void Prefs::endBatch() {
    // Calls must pair with beginBatch. In nested batches the inner end takes the count from 2 to 1
    // and flush returns; the outer one reaches 0 and commits.
    --openBatches_;
    flush();
}

void Prefs::flush() {
    if (!db_ || openBatches_ > 0 || pending_.empty()) return;
    std::vector<PrefsDatabase::Change> changes;
    changes.reserve(pending_.size());
    for (const std::string& key : pending_) {
        const auto it = values_.find(key);
        // A null value marks a deletion. The pointers lead into values_, which must not change
        // until commit returns. A key set to 5 and then 7 in one batch is sent once, as 7.
        changes.push_back({key, it == values_.end() ? nullptr : &it->second});
    }
    // On failure pending_ stays whole, so the next change retries the earlier keys along with its
    // own.
    if (!db_->commit(changes)) {
        // Three failures followed by a success log one error and one recovery message.
        if (!failing_) {
            std::string keys;
            for (const std::string& key : pending_)
                keys += (keys.empty() ? "'" : ", '") + key + "'";
            Log::error("saved progress: cannot write " + keys + " to '" + path_ + "' (" +
                       db_->lastError() + "); keeping it in memory");
        }
        failing_ = true;
        return;
    }
    pending_.clear();
    if (!failing_) return;
    failing_ = false;
    Log::info("saved progress: writing to '" + path_ + "' works again");
}

} // namespace platform
