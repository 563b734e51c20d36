#pragma once

#include <cstddef>
#include <string>

namespace platform {

// How much the game reads from one file of each kind. A data file that never ends (a link to
// /dev/zero) or a stray huge one must give an error, not exhaust memory. Each limit is many
// times the largest file the game ships of that kind.
constexpr size_t kMiB = 1024 * 1024;
constexpr size_t kMaxJsonFileBytes = 64 * kMiB;   // scenes and prefabs: ~0.3 MB today
constexpr size_t kMaxFontFileBytes = 32 * kMiB;   // DejaVuSans.ttf: 0.7 MB
constexpr size_t kMaxImageFileBytes = 64 * kMiB;  // textures
constexpr size_t kMaxSoundFileBytes = 64 * kMiB;  // WAV clips
constexpr size_t kMaxScriptFileBytes = 16 * kMiB; // --input scripts

// Whether anything is at path, a link included (broken, or a loop): where a file is optional,
// something there is read, and a bad something reported, rather than passed over. Unlike
// std::filesystem::exists it never throws.
bool pathPresent(const std::string& path);

// Checks that path names a regular file (links followed) of at most maxBytes. Returns "" or
// an error naming the file: a folder, a device, a link loop, a missing file, one too big.
std::string checkReadable(const std::string& path, size_t maxBytes);

// Reads a whole regular file of at most maxBytes into out. Returns "" or an error naming
// the file.
std::string readWholeFile(const std::string& path, size_t maxBytes, std::string& out);

} // namespace platform
