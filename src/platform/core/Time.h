#pragma once

#include <cstdint>

namespace platform {

// The clocks of one engine. Game time is scaled; unscaled time is not.
struct Time {
    float deltaTime = 0;          // scaled frame time, s
    float unscaledDeltaTime = 0;  // s
    float fixedDeltaTime = 0.02f; // the physics step, s
    float timeScale = 1;
    double time = 0;         // scaled game time since start, s
    double unscaledTime = 0; // s
    double fixedTime = 0;    // game time of the last fixed step, s
    uint64_t frameCount = 0;
    bool inFixedStep = false; // dt in routines means the fixed step while true
    // The frame time of a routine: the fixed step inside fixedUpdate, else the frame time.
    float dt() const { return inFixedStep ? fixedDeltaTime : deltaTime; }
};

} // namespace platform
