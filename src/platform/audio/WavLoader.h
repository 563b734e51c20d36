#pragma once

#include <memory>
#include <string>

namespace platform {

class AudioClip;

// Reads a WAV file through SDL and mixes it down to mono 16-bit (3D sources need mono).
// Null with `error` set when the file cannot be read.
std::shared_ptr<AudioClip> loadWavClip(const std::string& path, const std::string& name,
                                       std::string& error);

} // namespace platform
