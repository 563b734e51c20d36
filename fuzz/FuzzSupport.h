#pragma once
// What every fuzz target shares: one quiet engine set up as the game sets it up, on the real
// assets folder, so that prefabs, clips and controllers named by the input are really loaded.
#include "game/Game.h"
#include "platform/app/CommandLine.h"
#include "platform/app/Host.h"
#include "platform/core/Engine.h"
#include "platform/core/JsonFile.h"
#include "platform/core/Log.h"
#include "platform/prefs/Prefs.h"
#include "platform/scene/Install.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace fuzz {

inline platform::Engine& engine() {
    static platform::Engine* e = [] {
        platform::Log::setStderr(false);
        auto* eng = new platform::Engine(platform::EngineConfig{CC_SOURCE_DIR "/assets"});
        platform::installScenes(*eng);
        eng->setPrefs(platform::Prefs::open(""));
        eng->layers().loadFile(CC_SOURCE_DIR "/assets/layers.json");
        platform::AppOptions options;
        options.headless = true;
        std::string error;
        static std::unique_ptr<platform::Host> host = installGame(*eng, options, error);
        return eng;
    }();
    return *e;
}

inline std::string text(const uint8_t* data, size_t size) {
    return std::string(reinterpret_cast<const char*>(data), size);
}

// Parses as the game reads its files: false when the reader refused the text.
inline bool parse(const uint8_t* data, size_t size, nlohmann::json& out) {
    return platform::parseJsonText(text(data, size), "fuzz", out).empty();
}

} // namespace fuzz
