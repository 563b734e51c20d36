#include "platform/audio/WavLoader.h"

#include "platform/audio/AudioClip.h"
#include "platform/core/FileRead.h"

#include <SDL.h>
#include <cstring>
#include <vector>

namespace platform {

std::shared_ptr<AudioClip> loadWavClip(const std::string& path, const std::string& name,
                                       std::string& error) {
    std::string file;
    if (error = readWholeFile(path, kMaxSoundFileBytes, file); !error.empty()) return nullptr;
    SDL_AudioSpec wav;
    Uint8* buf = nullptr;
    Uint32 len = 0;
    if (!SDL_LoadWAV_RW(SDL_RWFromConstMem(file.data(), static_cast<int>(file.size())), 1, &wav,
                        &buf, &len)) {
        error = std::string("cannot read WAV ") + path + ": " + SDL_GetError();
        return nullptr;
    }
    SDL_AudioCVT cvt;
    if (SDL_BuildAudioCVT(&cvt, wav.format, wav.channels, wav.freq, AUDIO_S16SYS, 1, wav.freq) <
        0) {
        SDL_FreeWAV(buf);
        error = std::string("cannot convert WAV ") + path + ": " + SDL_GetError();
        return nullptr;
    }
    std::vector<Uint8> work(static_cast<size_t>(len) * std::max(1, cvt.len_mult));
    std::copy(buf, buf + len, work.begin());
    SDL_FreeWAV(buf);
    cvt.buf = work.data();
    cvt.len = static_cast<int>(len);
    if (cvt.needed && SDL_ConvertAudio(&cvt) < 0) {
        error = std::string("cannot convert WAV ") + path + ": " + SDL_GetError();
        return nullptr;
    }
    const size_t bytes = cvt.needed ? static_cast<size_t>(cvt.len_cvt) : len;
    std::vector<int16_t> samples(bytes / 2);
    std::memcpy(samples.data(), work.data(), samples.size() * 2);
    return std::make_shared<AudioClip>(name, wav.freq, std::move(samples));
}

} // namespace platform
