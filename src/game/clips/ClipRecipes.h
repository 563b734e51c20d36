#pragma once

#include <functional>
#include <string>

namespace platform {
class SynthBuffer;
} // namespace platform

namespace game {

// One synthesised sound: its name, rate and length are known before a sample is made, so a run
// that plays nothing can hold the clip without making it.
struct ClipRecipe {
    std::string name;
    int rate;
    double seconds;
    bool loop; // what runs past the end wraps to the start
    std::function<void(platform::SynthBuffer&)> compose;
};

// Our own synthesised sounds, one function per clip the game names.
namespace recipes {

ClipRecipe coins();
ClipRecipe button();
ClipRecipe levelUpLoop();
ClipRecipe failJingle();
ClipRecipe pedalLoop();
ClipRecipe skidLoop();
ClipRecipe crash(int variant); // 1, 2 or 3
ClipRecipe menuMusic();
ClipRecipe levelMusic();

} // namespace recipes

// Levels every clip is normalised to (RMS target, peak ceiling at -1 dBFS).
inline constexpr float kClipRms = 0.16f;
inline constexpr float kMusicRms = 0.13f;
inline constexpr float kClipPeak = 0.89f;
inline constexpr int kClipRate = 44100;
// Music is soft and dark (nothing above 8 kHz), so half the rate loses nothing and halves the
// start-up cost.
inline constexpr int kMusicRate = 24000;

} // namespace game
