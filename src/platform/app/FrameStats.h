#pragma once

#include "platform/core/FrameCosts.h"
#include "platform/render/RenderBackend.h"

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace platform {

class Engine;

// --frame-stats FILE: one tab-separated line per frame of what it asked of the driver and
// where the main thread's time went, and a summary (median, 99th percentile, worst) at the
// end. "own" is the frame's main-thread time outside the back end's calls, which are the
// driver's; physics and UI are parts of it.
class FrameStats {
public:
    struct Row {
        long frame = 0;
        RenderStats render;
        double ownMs = 0, physicsMs = 0, uiMs = 0, driverMs = 0;
    };

    // Null with `error` set when the file cannot be written.
    static std::unique_ptr<FrameStats> open(const std::string& path, Engine& engine,
                                            std::string& error);
    ~FrameStats();

    void beginFrame(); // before Engine::frame
    void endFrame();   // after the host has presented it
    // Writes the summary to the file and returns it as one line for the log.
    std::string finish();

    // The summary of these rows: "frames N; draw calls median/p99/worst; ...".
    static std::string summarize(const std::vector<Row>& rows);
    static std::string header();
    static std::string line(const Row& row);

private:
    FrameStats() = default;
    Engine* engine_ = nullptr;
    RenderBackend* backend_ = nullptr;
    std::FILE* file_ = nullptr;
    FrameCosts costs_, before_;
    std::vector<size_t> uiModules_; // indices of the modules whose draw is the UI's
    std::chrono::steady_clock::time_point frameStart_;
    std::vector<Row> rows_;
};

} // namespace platform
