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
inline constexpr const char* ADSFirstCall = "ADSFirstCall";
inline constexpr const char* CC = "CC";
inline constexpr const char* HelpShowing = "HelpShowing";
inline constexpr const char* Attack = "Attack";

// "CycleStatus1" for bicycle 1; the number in decimal without leading zeros.
inline std::string CycleStatusKey(int n) {
    return CycleStatus + std::to_string(n);
}

} // namespace PrefKeys
