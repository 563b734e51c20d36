#pragma once

#include "platform/core/Module.h"

#include <chrono>
#include <string>

namespace platform {

// Frames per second on the wall clock (--fps): shown in the top-left corner by the
// immediate-mode UI and written to the log once a second.
class FpsMeter : public Module {
public:
    void pollInput(Engine& engine) override;                             // counts the frame
    void beginGuiPass(Engine& engine, GuiPass pass, int event) override; // draws the corner
    // The rate over the last whole second; 0 until one has passed.
    double fps() const { return fps_; }

private:
    using Clock = std::chrono::steady_clock;
    Clock::time_point windowStart_{};
    long framesInWindow_ = 0;
    double fps_ = 0;
    std::string text_ = "fps --";
};

} // namespace platform
