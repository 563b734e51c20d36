#pragma once

#include <memory>
#include <vector>

namespace platform {
class AudioClip;
class Resources;
} // namespace platform

namespace game {

using platform::AudioClip;

struct ClipRecipe;

// Every synthesised clip, one set per process shared by all engines. Each clip's samples are
// made on first use; prepareGameClips() makes them all ahead.
const std::vector<std::shared_ptr<AudioClip>>& gameClips();
// Makes every clip of gameClips() now, one thread per clip, for a run that will be heard.
void prepareGameClips();
// Makes them all anew, one thread per clip (benchmarks time it).
std::vector<std::shared_ptr<AudioClip>> synthesiseGameClips();
// One clip made now, and one made when its samples are first asked for.
std::shared_ptr<AudioClip> synthesise(const ClipRecipe& recipe);
std::shared_ptr<AudioClip> deferred(const ClipRecipe& recipe);
// Makes them loadable by name ("COINS", "Pedal", ...).
void registerGameClips(platform::Resources& resources);

} // namespace game
