#pragma once

#include "platform/app/Host.h"

#include <memory>
#include <string>

namespace platform {

class GlBackend;

// An SDL window with an OpenGL context (or, offscreen, a hidden one for screenshots): pumps
// events into the input module, reports focus changes, presents frames and caps them at 60 fps
// when vsync is off.
class SdlHost : public Host {
public:
    // Null with `error` set when no window or context can be made.
    static std::unique_ptr<SdlHost> create(Engine& engine, const AppOptions& options,
                                           bool offscreen, std::string& error);
    ~SdlHost() override;

    std::shared_ptr<GlBackend> backend() const { return backend_; }
    bool beginFrame(Engine& engine) override;
    void endFrame(Engine& engine) override;
    float measuredFrameTime() override { return frameTime_; }
    void finish(Engine& engine, const AppOptions& options) override;
    void setNextFrameSeen(bool seen) override;
    void pictureShown(long frame) override;
    Quality quality() const override { return quality_; }
    std::string failure() const override;

    // Writes the last finished frame as a PNG; "" or the error.
    std::string writeScreenshot(const std::string& path);

private:
    SdlHost() = default;
    void handleEvent(Engine& engine, const void* event);
    void updateScreenSize(Engine& engine);
    struct Impl;
    std::unique_ptr<Impl> impl_;
    std::shared_ptr<GlBackend> backend_;
    float frameTime_ = 1.0f / 60.0f;
    Quality quality_ = Quality::High;
};

} // namespace platform
