#pragma once

// What the stats cards print for each bicycle. They mirror the riding tables: the
// speed cap of the bicycle's controller and the level's coldness decay interval; a test keeps
// the two in step.
namespace frontend {

inline constexpr int kCardBicycles = 5;
// The speed cap, in the controller's speed unit (body speed in m/s times 3).
inline constexpr float kTopSpeed[kCardBicycles] = {15, 18, 20, 22, 25};
// Seconds for the carried ice cream to lose one point of coldness.
inline constexpr float kWarmInterval[kCardBicycles] = {0.4f, 0.5f, 0.6f, 0.6f, 0.7f};
// The frame colours of the five bicycles, for the cards' colour bands.
inline constexpr float kFrameColour[kCardBicycles][3] = {{0.16f, 0.55f, 0.92f},
                                                         {0.95f, 0.35f, 0.45f},
                                                         {0.25f, 0.72f, 0.38f},
                                                         {0.98f, 0.62f, 0.18f},
                                                         {0.55f, 0.35f, 0.85f}};
inline constexpr const char* kBicycleName[kCardBicycles] = {"Breeze", "Cherry", "Meadow", "Sunset",
                                                            "Comet"};

// km/h from the controller's speed unit.
inline float TopSpeedKmh(int bicycle) {
    return kTopSpeed[bicycle - 1] / 3.0f * 3.6f;
}

} // namespace frontend
