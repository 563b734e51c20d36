#pragma once

namespace platform {
class KeyValueStore;
}

// The player's own ride settings, as the settings screen stores them in the saved progress.
// The controller reads them every frame and applies what changed, so a setting takes effect
// on the next frame wherever it was changed, and at launch.
struct RideSettings {
    enum class Steering { Scene, Buttons, Tilt, Wheel }; // Scene: whatever the level chose

    Steering steering = Steering::Scene;
    float buttonRate = kButtonRate; // steering input per second while an arrow is held
    float tiltGain = kTiltGain;     // steering input per g of sideways tilt
    float tiltNeutral = 0;          // sideways tilt, g, that rides straight
    bool leftHanded = false;        // steering on the right, pedals on the left

    // The sliders run 0..100 and their middle is the game's tuning, so a player who never
    // opens the settings rides as designed. A 0.4 s press turns the bicycle about a third as
    // far at the slow end as in the middle (see docs/vehicle.md for the measured turns).
    static constexpr int kSliderMax = 100;
    static constexpr int kSliderMiddle = 50;
    static constexpr float kButtonRate = 1.5f, kSlowestRate = 0.5f, kFastestRate = 2.5f;
    static constexpr float kTiltGain = 2, kLowestGain = 1, kHighestGain = 3;
    static constexpr float kMaxNeutral = 1; // g: the phone stood on its edge

    static float buttonRateAt(int slider);
    static float tiltGainAt(int slider);
    static const char* steeringName(Steering s); // as stored: "Buttons", "Tilt", "Wheel"

    // Values outside their range are brought into it; an unknown steering name keeps the
    // level's. `report` logs each such value (once at a level's start, not every frame).
    static RideSettings read(const platform::KeyValueStore& prefs, bool report = false);

    bool operator==(const RideSettings&) const = default;
};
