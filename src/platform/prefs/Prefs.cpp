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
    values_.erase(key);
    if (db_) reportWrite(db_->erase(key), key);
}

bool Prefs::hasKey(const std::string& key) const {
    return values_.count(key) != 0;
}

void Prefs::set(const std::string& key, PrefsValue value) {
    auto [stored, added] = values_.try_emplace(key, value);
    // The file holds this already. Levels save their number and reset the day's sale at every
    // start, and the first write of a run waits on the disk for the journal (tens of ms while
    // the disk is busy), in front of the first frame.
    if (!added && stored->second == value && !unsaved_.contains(key)) return;
    stored->second = std::move(value);
    if (db_) reportWrite(db_->write(key, stored->second), key);
}

void Prefs::reportWrite(bool ok, const std::string& key) {
    if (!ok) {
        if (!failing_)
            Log::error("saved progress: cannot write '" + key + "' to '" + path_ + "' (" +
                       db_->lastError() + "); keeping it in memory");
        failing_ = true;
        unsaved_.insert(key);
        return;
    }
    unsaved_.erase(key);
    if (!failing_) return;
    // The disk has room again: save what the failed writes left behind.
    for (auto it = unsaved_.begin(); it != unsaved_.end(); it = unsaved_.erase(it)) {
        const auto value = values_.find(*it);
        const bool saved =
            value == values_.end() ? db_->erase(*it) : db_->write(*it, value->second);
        if (!saved) return; // still failing; the error was logged already
    }
    failing_ = false;
    Log::info("saved progress: writing to '" + path_ + "' works again");
}

} // namespace platform
