#pragma once

#include <array>
#include <chrono>
#include <vector>

namespace platform {

// Where the frames' time went, summed while an engine reports into it (benchmarks, --fps).
// Seconds of wall-clock time per phase of docs/frame-order.md; `draw` is split by module.
struct FrameCosts {
    enum Phase {
        Input,       // step 1: modules' pollInput
        Starts,      // step 2: scene switch, awake/onEnable/start
        FixedUpdate, // step 3: behaviours' fixedUpdate
        PhysicsStep, // step 3: modules' fixedStep
        Update,      // step 4: update, scheduled calls, lateUpdate
        Animate,     // step 4: modules' animate and afterLateUpdate
        Draw,        // step 5: modules' draw (scene, retained UI)
        Gui,         // step 5: the immediate-mode passes
        Destroy,     // step 6: destruction and modules' endFrame
        kPhases
    };
    std::array<double, kPhases> seconds{};
    std::vector<double> drawByModule; // seconds in each module's draw, in module order
    long frames = 0;

    double total() const {
        double t = 0;
        for (double s : seconds)
            t += s;
        return t;
    }
    void clear() { *this = FrameCosts{}; }
};

} // namespace platform
