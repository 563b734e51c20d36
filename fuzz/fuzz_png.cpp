// Arbitrary bytes as a texture file.
#include "FuzzFile.h"
#include "FuzzSupport.h"
#include "platform/render/Texture.h"

// Passes the input through a temporary file, since the loader takes a path, and removes that file
// afterwards.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string path = fuzz::writeInput(data, size, ".png");
    std::string error;
    platform::Texture::load(path, error);
    std::remove(path.c_str());
    return 0;
}
