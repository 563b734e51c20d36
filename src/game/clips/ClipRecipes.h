#pragma once

#include <memory>

namespace platform {
class AudioClip;
} // namespace platform

namespace game {

using platform::AudioClip;

// Our own synthesised sounds, one function per clip the game names.
namespace recipes {

std::shared_ptr<AudioClip> coins();
std::shared_ptr<AudioClip> button();
std::shared_ptr<AudioClip> levelUpLoop();
std::shared_ptr<AudioClip> failJingle();
std::shared_ptr<AudioClip> pedalLoop();
std::shared_ptr<AudioClip> skidLoop();
std::shared_ptr<AudioClip> crash(int variant); // 1, 2 or 3
std::shared_ptr<AudioClip> menuMusic();
std::shared_ptr<AudioClip> levelMusic();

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
