/*
 * Fills the table of SDL functions from the shared library at run time and hands it to callers.
 */
#include "platform/app/SdlApi.h"

#include "platform/core/Log.h"
#include "platform/core/SharedLibrary.h"

#include <cstdlib>

namespace platform {

const SdlApi* loadSdl(std::string& error) {
    auto fill = [](const SharedLibrary& lib, SdlApi& t, std::string& e) {
#define CC_SDL_FIND(name) &&lib.find("SDL_" #name, t.name, e)
        // Expands to true && lib.find(...) && ..., so the search stops at the first missing
        // function.
        return true CC_SDL_FUNCTIONS(CC_SDL_FIND);
#undef CC_SDL_FIND
    };
    return loadTable<SdlApi>(CC_SDL_LIBRARY, fill, error);
}

const SdlApi& sdl() {
    std::string error;
    const SdlApi* api = loadSdl(error);
    if (!api) {
        Log::error("the window library is needed and missing: " + error);
        // abort() skips normal shutdown, so the reason is flushed first.
        Log::flush();
        std::abort();
    }
    return *api;
}

} // namespace platform
