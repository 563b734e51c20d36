#include "platform/prefs/Prefs.h"

#include "platform/core/Log.h"
#include "platform/core/UserData.h"
#include "platform/prefs/PrefsDatabase.h"

namespace platform {

std::unique_ptr<Prefs> Prefs::open(const std::string& path) {
    PrefsValues values;
    auto db = PrefsDatabase::open(path, values);
    return std::unique_ptr<Prefs>(new Prefs(path, std::move(db), std::move(values)));
}

std::string Prefs::defaultPath() {
    const std::string dir = userDataDir();
    return dir.empty() ? "./progress.db" : dir + "/progress.db";
}

Prefs::Prefs(std::string path, std::unique_ptr<PrefsDatabase> db, PrefsValues values)
    : path_(std::move(path)), db_(std::move(db)), values_(std::move(values)) {}

Prefs::~Prefs() = default;

int Prefs::getInt(const std::string& key, int def) const {
    const auto it = values_.find(key);
    if (it == values_.end()) return def;
    const int* value = std::get_if<int>(&it->second);
    return value ? *value : def;
}

std::string Prefs::getString(const std::string& key, const std::string& def) const {
    const auto it = values_.find(key);
    if (it == values_.end()) return def;
    const std::string* value = std::get_if<std::string>(&it->second);
    return value ? *value : def;
}

bool Prefs::holds(const std::string& key, std::string_view text) const {
    const auto it = values_.find(key);
    const std::string* value =
        it == values_.end() ? nullptr : std::get_if<std::string>(&it->second);
    return value && *value == text;
}

void Prefs::setInt(const std::string& key, int value) {
    set(key, value);
}

void Prefs::setString(const std::string& key, const std::string& value) {
    set(key, value);
}

void Prefs::deleteKey(const std::string& key) {
    if (values_.erase(key) == 0 && !pending_.contains(key)) return;
    pending_.insert(key);
    flush();
}

bool Prefs::hasKey(const std::string& key) const {
    return values_.count(key) != 0;
}

void Prefs::set(const std::string& key, PrefsValue value) {
    auto [stored, added] = values_.try_emplace(key, value);
    // The file holds this already. Levels save their number and reset the day's sale at every
    // start, and the first write of a run waits on the disk for the journal (tens of ms while
    // the disk is busy), in front of the first frame.
    if (!added && stored->second == value && !pending_.contains(key)) return;
    stored->second = std::move(value);
    pending_.insert(key);
    flush();
}

void Prefs::beginBatch() {
    ++openBatches_;
}

void Prefs::endBatch() {
    --openBatches_;
    flush();
}

void Prefs::flush() {
    if (!db_ || openBatches_ > 0 || pending_.empty()) return;
    std::vector<PrefsDatabase::Change> changes;
    changes.reserve(pending_.size());
    for (const std::string& key : pending_) {
        const auto it = values_.find(key);
        changes.push_back({key, it == values_.end() ? nullptr : &it->second});
    }
    if (!db_->commit(changes)) {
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
