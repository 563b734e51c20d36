#pragma once

#include <memory>
#include <vector>

namespace platform {

class AudioClip;
class Resources;

// Every synthesised clip, made once per process (in parallel) and shared by all engines.
const std::vector<std::shared_ptr<AudioClip>>& gameClips();
// Makes them loadable by name ("COINS", "Pedal", ...).
void registerGameClips(Resources& resources);

} // namespace platform
