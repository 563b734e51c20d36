/*
 * Wires sound into an engine: the module, the source type and a by-name clip loader. The loader
 * searches the audio directory at each call and reports a missing file through its error string
 * and a null clip.
 */
#include "platform/audio/Install.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioModule.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/WavLoader.h"
#include "platform/core/Engine.h"
#include "platform/core/TypeInfo.h"

#include <filesystem>

namespace platform {

namespace {

// A WAV under assets/audio/ (any case), by resource name.
std::string findWav(const std::string& dir, const std::string& name) {
    // With an error code, opening a missing directory yields an end iterator instead of throwing,
    // so the result is the empty string.
    std::error_code ec;
    const std::string want = Resources::lower(name + ".wav");
    for (const auto& e : std::filesystem::directory_iterator(dir, ec))
        if (Resources::lower(e.path().filename().string()) == want) return e.path().string();
    return "";
}

} // namespace

AudioModule& installAudio(Engine& engine, const AudioModule::Config& config) {
    AudioModule& audio = engine.addModule<AudioModule>(config);
    engine.types().add<AudioSource>("AudioSource");
    const std::string dir = engine.assetsDir() + "/audio";
    // The directory is captured by copy because the loader outlives this call.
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
    return audio;
}

} // namespace platform
