// Arbitrary bytes as a sound file.
#include "FuzzFile.h"
#include "FuzzSupport.h"
#include "platform/audio/WavLoader.h"

// Passes the input through a temporary file to the sound loader, which takes a path, then removes
// it.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string path = fuzz::writeInput(data, size, ".wav");
    std::string error;
    platform::loadWavClip(path, "Fuzz", error);
    std::remove(path.c_str());
    return 0;
}
