/*
 * Turns the stored settings into the numbers a ride uses, starting from the struct's defaults and
 * replacing them entry by entry. Slider entries pass through a range check and then a two-piece
 * scale, while the steering name is matched against a table. Nothing is written back, so an
 * out-of-range entry stays stored as it was.
 */
#include "common/RideSettings.h"

#include "common/PrefKeys.h"
#include "platform/core/KeyValueStore.h"
#include "platform/core/Log.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace {

// Serves both directions, name to mode and mode to name. Scene has no row, so it cannot be chosen
// by a stored name.
constexpr std::pair<RideSettings::Steering, const char*> kSteeringNames[] = {
    {RideSettings::Steering::Buttons, "Buttons"},
    {RideSettings::Steering::Tilt, "Tilt"},
    {RideSettings::Steering::Wheel, "Wheel"},
};

// Two straight lines meeting at the middle, where t is 1. For the button rate, slider 75 gives t
// 1.5 and 1.5 + 1 * 0.5 = 2.
float along(int slider, float low, float middle, float high) {
    const float t = static_cast<float>(std::clamp(slider, 0, RideSettings::kSliderMax)) /
                    RideSettings::kSliderMiddle;
    return t <= 1 ? low + (middle - low) * t : middle + (high - middle) * (t - 1);
}

int sliderOf(const platform::KeyValueStore& prefs, const char* key, bool report) {
    // An absent entry reads as the middle, 50.
    const int v = prefs.getInt(key, RideSettings::kSliderMiddle);
    if (report && (v < 0 || v > RideSettings::kSliderMax))
        platform::Log::error(std::string("Settings: ") + key + " " + std::to_string(v) +
                             " is outside 0.." + std::to_string(RideSettings::kSliderMax) +
                             ", using the nearest end");
    return std::clamp(v, 0, RideSettings::kSliderMax);
}

} // namespace

float RideSettings::buttonRateAt(int slider) {
    return along(slider, kSlowestRate, kButtonRate, kFastestRate);
}

float RideSettings::tiltGainAt(int slider) {
    return along(slider, kLowestGain, kTiltGain, kHighestGain);
}

const char* RideSettings::steeringName(Steering s) {
    for (const auto& [mode, name] : kSteeringNames)
        if (mode == s) return name;
    return "";
}

RideSettings RideSettings::read(const platform::KeyValueStore& prefs, bool report) {
    RideSettings r;
    for (const auto& [m, name] : kSteeringNames)
        if (prefs.holds(PrefKeys::SteerMode, name)) r.steering = m;
    // Still Scene here means no table name matched; an empty entry is not reported.
    if (report && r.steering == Steering::Scene) {
        const std::string mode = prefs.getString(PrefKeys::SteerMode);
        if (!mode.empty())
            platform::Log::error("Settings: unknown " + std::string(PrefKeys::SteerMode) + " \"" +
                                 mode + "\", steering as the level says");
    }
    r.buttonRate = buttonRateAt(sliderOf(prefs, PrefKeys::SteerFeel, report));
    r.tiltGain = tiltGainAt(sliderOf(prefs, PrefKeys::TiltFeel, report));
    // Stored in thousandths of a g: 250 becomes 0.25, and -1500 is clamped to -1.
    const float neutral = static_cast<float>(prefs.getInt(PrefKeys::TiltNeutral)) / 1000;
    if (report && std::abs(neutral) > kMaxNeutral)
        platform::Log::error("Settings: " + std::string(PrefKeys::TiltNeutral) +
                             " beyond 1 g, using 1 g");
    r.tiltNeutral = std::clamp(neutral, -kMaxNeutral, kMaxNeutral);
    r.leftHanded = prefs.getInt(PrefKeys::LeftHanded) != 0;
    return r;
}
