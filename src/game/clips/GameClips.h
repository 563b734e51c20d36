#pragma once

#include <memory>
#include <vector>

namespace platform {
class AudioClip;
class Resources;
} // namespace platform

namespace game {

using platform::AudioClip;

// Every synthesised clip, made once per process and shared by all engines.
const std::vector<std::shared_ptr<AudioClip>>& gameClips();
// Makes them all anew, one thread per clip (what gameClips() runs once; benchmarks time it).
std::vector<std::shared_ptr<AudioClip>> synthesiseGameClips();
// Makes them loadable by name ("COINS", "Pedal", ...).
void registerGameClips(platform::Resources& resources);

} // namespace game
