#include "platform/app/CommandLine.h"
#include "platform/app/Host.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioModule.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/GameClips.h"
#include "platform/audio/WavLoader.h"
#include "platform/core/Engine.h"
#include "platform/core/TypeInfo.h"
#include "platform/scene/SceneLoader.h"

#include <filesystem>

namespace platform {

namespace {

// A WAV under assets/audio/ (any case), by resource name.
std::string findWav(const std::string& dir, const std::string& name) {
    std::error_code ec;
    const std::string want = Resources::lower(name + ".wav");
    for (const auto& e : std::filesystem::directory_iterator(dir, ec))
        if (Resources::lower(e.path().filename().string()) == want) return e.path().string();
    return "";
}

} // namespace

void installAudio(Engine& engine, const AppOptions& options) {
    AudioModule::Config config;
    if (!options.audioOut.empty()) {
        config.output = AudioOutput::Loopback;
        config.recordFile = options.audioOut;
    } else if (!options.headless) {
        config.output = AudioOutput::Device;
    }
    engine.addModule<AudioModule>(config);
    engine.types().add<AudioSource>("AudioSource");
    const std::string dir = engine.assetsDir() + "/audio";
    engine.resources().registerLoader<AudioClip>(
        [dir](const std::string& name, std::string& error) -> std::shared_ptr<AudioClip> {
            const std::string file = findWav(dir, name);
            if (file.empty()) {
                error =
                    "no sound clip named \"" + name + "\" (and no " + dir + "/" + name + ".wav)";
                return nullptr;
            }
            return loadWavClip(file, name, error);
        });
    registerGameClips(engine.resources());
}

} // namespace platform
