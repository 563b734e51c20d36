#pragma once

#include <string>
#include <string_view>

namespace platform {

// The player's saved entries as the engine and the game see them: whole numbers or texts by key.
// The prefs library keeps them on disk (Prefs); whoever composes the engine hands one over
// (Engine::setPrefs), so the core opens no files.
class KeyValueStore {
public:
    // Entries that change together (money paid and the bicycle it bought) are written while a
    // Batch lives; a store on disk keeps them for one commit when the outermost Batch ends, so
    // a kill or a full disk leaves all of them or none. Reads see each write at once.
    class Batch {
    public:
        explicit Batch(KeyValueStore& store) : store_(store) { store_.beginBatch(); }
        ~Batch() { store_.endBatch(); }
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;

    private:
        KeyValueStore& store_;
    };

    virtual ~KeyValueStore() = default;

    // Keys are views: the game's keys are constant texts, read every frame, and a key is copied
    // only when a new entry is made. An entry of the other kind reads as the default, like an
    // absent one.
    virtual int getInt(std::string_view key, int def = 0) const = 0;
    virtual std::string getString(std::string_view key, std::string_view def = "") const = 0;
    // Whether `key` holds exactly this text: a check made every frame, without a copy.
    virtual bool holds(std::string_view key, std::string_view text) const = 0;
    virtual void setInt(std::string_view key, int value) = 0;
    virtual void setString(std::string_view key, std::string_view value) = 0;
    virtual void deleteKey(std::string_view key) = 0;
    // For tests and tools; the game itself never asks whether a key exists.
    virtual bool hasKey(std::string_view key) const = 0;

protected:
    // Batches nest; a store that writes nothing anywhere has nothing to hold back.
    virtual void beginBatch() {}
    virtual void endBatch() {}
};

} // namespace platform
