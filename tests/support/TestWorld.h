#pragma once

#include "platform/app/Host.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/TypeInfo.h"
#include "platform/prefs/Prefs.h"
#include "platform/scene/SceneManager.h"

#include <filesystem>
#include <memory>
#include <string>

namespace test {

// A temporary folder removed with the object.
class TempDir {
public:
    TempDir();
    ~TempDir();
    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

// A headless engine with the game's components, a temporary progress file and a captured log.
class TestWorld {
public:
    explicit TestWorld(bool withGame = true);
    ~TestWorld();

    platform::Engine& engine() { return *engine_; }
    platform::KeyValueStore& prefs() { return engine_->prefs(); }

    // Loads a scene given as JSON text and runs the frame that makes it live. "" or the error.
    std::string loadSceneJson(const std::string& json, const std::string& name = "Test");
    // Loads a scene of the game's assets by name and runs the frame that makes it live.
    bool loadScene(const std::string& name);
    void step(int frames = 1, float frameTime = 1.0f / 60.0f);
    void stepSeconds(float seconds, float frameTime = 1.0f / 60.0f);

    // By path from a root (any object), else by name (active objects).
    platform::SceneObject* find(const std::string& nameOrPath) {
        platform::SceneObject* o = engine_->findPath(nameOrPath);
        return o ? o : engine_->find(nameOrPath);
    }
    // What was logged since this world was made (its own capture: other worlds do not touch
    // it), kept off the terminal.
    const platform::Log::Capture& log() const { return log_; }
    bool logged(const std::string& fragment) const { return log_.contains(fragment); }

private:
    platform::Log::Capture log_; // first: it sees the engine being made and torn down
    TempDir dir_;
    std::unique_ptr<platform::Engine> engine_;
    std::unique_ptr<platform::Host> host_;
};

std::string sourcePath(const std::string& relative);

// The built game as a shell command: its quoted path, after the emulator's command in a cross
// build (the game is then another processor's program).
std::string gameCommand();

} // namespace test
