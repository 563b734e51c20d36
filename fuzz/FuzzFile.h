#pragma once
// Loaders that read a path get the input through a file of this process's own.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <unistd.h>

namespace fuzz {

inline std::string writeInput(const uint8_t* data, size_t size, const char* suffix) {
    const std::string path = "/tmp/cc-fuzz-" + std::to_string(::getpid()) + suffix;
    if (FILE* f = std::fopen(path.c_str(), "wb")) {
        std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
    return path;
}

} // namespace fuzz
