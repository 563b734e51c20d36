/*
 * Counts input polls over windows of at least a second, then stores the rate, logs it and keeps
 * the text for the repaint pass to draw.
 */
#include "platform/ui/FpsMeter.h"

#include "platform/core/Log.h"
#include "platform/ui/Gui.h"

#include <cstdio>

namespace platform {

void FpsMeter::pollInput(Engine&) {
    const Clock::time_point now = Clock::now();
    if (framesInWindow_ == 0 && windowStart_ == Clock::time_point{}) windowStart_ = now;
    ++framesInWindow_;
    const double elapsed = std::chrono::duration<double>(now - windowStart_).count();
    if (elapsed < 1.0) return;
    // The frames begun in the window, over its length: a rate of whole frames.
    fps_ = static_cast<double>(framesInWindow_ - 1) / elapsed;
    char line[64];
    std::snprintf(line, sizeof line, "fps %.1f (%.2f ms a frame)", fps_,
                  fps_ > 0 ? 1000.0 / fps_ : 0.0);
    text_ = line;
    Log::info(text_);
    windowStart_ = now;
    // The frame that closes a window also opens the next, hence 1 here and the minus 1 above: 61
    // polls in 1.0 s are 60 fps.
    framesInWindow_ = 1;
}

void FpsMeter::beginGuiPass(Engine&, GuiPass pass, int) {
    if (pass == GuiPass::Repaint) Gui::box({8, 8, 230, 30}, text_);
}

} // namespace platform
