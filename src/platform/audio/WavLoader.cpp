/*
 * Turns a WAV file on disk into a mono 16-bit clip at the file's own sample rate. The bytes are
 * read whole into memory, parsed by SDL, converted in a scratch buffer and copied into the clip.
 * SDL is reached through a table of function pointers filled at run time, so nothing here calls it
 * by a linked symbol. Each failure returns null with the path or cause in `error`.
 */
#include "platform/audio/WavLoader.h"

#include "platform/audio/AudioClip.h"
#include "platform/core/FileRead.h"
#include "platform/core/SharedLibrary.h"

#include <SDL2/SDL.h>
#include <cstring>
#include <vector>

namespace platform {

namespace {

// The window library reads and converts WAV files. It is opened only when a clip comes from
// a file (the game's own clips are made, not read), so a run without files never loads it.
#define CC_WAV_FUNCTIONS(X)                                                                        \
    X(GetError) X(RWFromConstMem) X(LoadWAV_RW) X(FreeWAV) X(BuildAudioCVT) X(ConvertAudio)

// Each slot takes its type from SDL's own declaration, so a pointer cannot drift from the header's
// signature.
struct WavApi {
#define CC_WAV_SLOT(name) decltype(&::SDL_##name) name = nullptr;
    CC_WAV_FUNCTIONS(CC_WAV_SLOT)
#undef CC_WAV_SLOT
};

const WavApi* wavApi(std::string& error) {
    auto fill = [](const SharedLibrary& lib, WavApi& t, std::string& e) {
#define CC_WAV_FIND(name) &&lib.find("SDL_" #name, t.name, e)
        // Expands to true && find(...) && find(...), so the first missing function ends the search
        // and leaves its message in `e`.
        return true CC_WAV_FUNCTIONS(CC_WAV_FIND);
#undef CC_WAV_FIND
    };
    return loadTable<WavApi>(CC_SDL_LIBRARY, fill, error);
}

} // namespace

std::shared_ptr<AudioClip> loadWavClip(const std::string& path, const std::string& name,
                                       std::string& error) {
    std::string file;
    if (error = readWholeFile(path, kMaxSoundFileBytes, file); !error.empty()) return nullptr;
    const WavApi* sdl = wavApi(error);
    if (!sdl) {
        error = "cannot read WAV " + path + ": " + error;
        return nullptr;
    }
    SDL_AudioSpec wav;
    Uint8* buf = nullptr;
    Uint32 len = 0;
    // The 1 makes SDL close the memory stream itself, on failure too. `buf` is SDL's allocation
    // and must go back through FreeWAV.
    if (!sdl->LoadWAV_RW(sdl->RWFromConstMem(file.data(), static_cast<int>(file.size())), 1, &wav,
                         &buf, &len)) {
        error = std::string("cannot read WAV ") + path + ": " + sdl->GetError();
        return nullptr;
    }
    SDL_AudioCVT cvt;
    if (sdl->BuildAudioCVT(&cvt, wav.format, wav.channels, wav.freq, AUDIO_S16SYS, 1, wav.freq) <
        0) {
        sdl->FreeWAV(buf);
        error = std::string("cannot convert WAV ") + path + ": " + sdl->GetError();
        return nullptr;
    }
    // ConvertAudio works in place and may need more room than the source: 1000 bytes of 8-bit mono
    // become 2000 bytes of 16-bit.
    std::vector<Uint8> work(static_cast<size_t>(len) * std::max(1, cvt.len_mult));
    std::copy(buf, buf + len, work.begin());
    sdl->FreeWAV(buf);
    cvt.buf = work.data();
    cvt.len = static_cast<int>(len);
    if (cvt.needed && sdl->ConvertAudio(&cvt) < 0) {
        error = std::string("cannot convert WAV ") + path + ": " + sdl->GetError();
        return nullptr;
    }
    const size_t bytes = cvt.needed ? static_cast<size_t>(cvt.len_cvt) : len;
    std::vector<int16_t> samples(bytes / 2);
    std::memcpy(samples.data(), work.data(), samples.size() * 2);
    return std::make_shared<AudioClip>(name, wav.freq, std::move(samples));
}

} // namespace platform
