#pragma once

#include <string>

// The keys of the saved-progress entries. Components read and write them directly; these
// constants only keep the spelling in one place.
namespace PrefKeys {

inline constexpr const char* SelectedCycle = "SelectedCycle";
inline constexpr const char* CycleStatus = "CycleStatus"; // followed by the bicycle number
inline constexpr const char* TotalMoney = "TotalMoney";
inline constexpr const char* TodaySale = "TodaySale";
inline constexpr const char* TotalUnlockedlevels = "TotalUnlockedlevels";
inline constexpr const char* Level = "Level";
inline constexpr const char* Sound = "Sound";
inline constexpr const char* OneTimeSoundCheck = "OneTimeSoundCheck";
inline constexpr const char* FirstTimeUser = "FirstTimeUser";
// 1 while the first-install analytics event is not known to be written; ours.
inline constexpr const char* FirstInstallPending = "FirstInstallPending";
inline constexpr const char* ADSFirstCall = "ADSFirstCall";
inline constexpr const char* CC = "CC";
inline constexpr const char* HelpShowing = "HelpShowing";
inline constexpr const char* Attack = "Attack";

// The player's settings, all ours. Absent, each reads as the game's default.
inline constexpr const char* SteerMode = "SteerMode";         // "Buttons", "Tilt" or "Wheel"
inline constexpr const char* SteerFeel = "SteerFeel";         // slider 0..100, button steering
inline constexpr const char* TiltFeel = "TiltFeel";           // slider 0..100, tilt gain
inline constexpr const char* TiltNeutral = "TiltNeutral";     // sideways tilt held level, milli-g
inline constexpr const char* LeftHanded = "LeftHanded";       // 1: steering right, pedals left
inline constexpr const char* MusicVolume = "MusicVolume";     // percent
inline constexpr const char* EffectsVolume = "EffectsVolume"; // percent

// "CycleStatus1" for bicycle 1; the number in decimal without leading zeros.
inline std::string CycleStatusKey(int n) {
    return CycleStatus + std::to_string(n);
}

} // namespace PrefKeys
