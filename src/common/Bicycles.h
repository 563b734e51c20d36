#pragma once

#include <array>
#include <cstddef>
#include <vector>

// The five bicycles, one row each: what the store charges, what the ride and the level read, and
// what the stats cards print. Everything about a bicycle is here and nowhere else.
struct Bicycle {
    const char* name;
    int price; // coins; bicycle 1 is owned from the start
    // The controller's speed cap, in its speed unit (body speed in m/s times 3).
    float speedCap;
    // Seconds for the carried ice cream to lose one point of coldness: better bicycles keep it
    // colder for longer.
    float warmInterval;
    std::array<float, 3> frameColour; // linear RGB, for the cards' colour bands
};

inline constexpr int kBicycleCount = 5;

inline constexpr std::array<Bicycle, kBicycleCount> kBicycles{{
    {"Breeze", 0, 15, 0.4f, {0.16f, 0.55f, 0.92f}},
    {"Cherry", 1000, 18, 0.5f, {0.95f, 0.35f, 0.45f}},
    {"Meadow", 3500, 20, 0.6f, {0.25f, 0.72f, 0.38f}},
    {"Sunset", 6500, 22, 0.6f, {0.98f, 0.62f, 0.18f}},
    {"Comet", 12000, 25, 0.7f, {0.55f, 0.35f, 0.85f}},
}};

// Bicycle n, 1..kBicycleCount; the caller keeps n in range.
inline const Bicycle& bicycle(int n) {
    return kBicycles[static_cast<std::size_t>(n - 1)];
}

// One column of the table, bicycle 1 first: the default of a component's per-bicycle field,
// which a scene may still override.
template <class V> std::vector<V> bicycleColumn(V Bicycle::*column) {
    std::vector<V> out;
    for (const Bicycle& b : kBicycles)
        out.push_back(b.*column);
    return out;
}

// km/h from the controller's speed unit.
inline float topSpeedKmh(int n) {
    return bicycle(n).speedCap / 3.0f * 3.6f;
}
