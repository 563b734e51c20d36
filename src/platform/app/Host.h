#pragma once

#include <memory>
#include <string>

namespace platform {

class Engine;
struct AppOptions;

// Where frames come from and go to: a window, or nothing (headless).
class Host {
public:
    virtual ~Host() = default;
    // Pumps system events; false once the player closed the window.
    virtual bool beginFrame(Engine& engine) = 0;
    virtual void endFrame(Engine& engine) = 0;
    // Seconds since the previous frame, as measured by the host.
    virtual float measuredFrameTime() = 0;
    // After the last frame (screenshots and recordings are written here).
    virtual void finish(Engine& engine, const AppOptions& options) {}
    // Whether anyone will see the next frame. An offscreen screenshot run only draws the frame
    // it captures; a window draws them all.
    virtual void setNextFrameSeen(bool seen) {}
};

// Adds the engine's modules and component types for these options, and makes the host.
// Returns null with `error` set when no host can be made (a window that cannot open).
std::unique_ptr<Host> installPlatform(Engine& engine, const AppOptions& options,
                                      std::string& error);

// Each subsystem's own part of installPlatform, in src/platform/<subsystem>/Install.cpp.
void installPhysics(Engine& engine, const AppOptions& options);
void installAudio(Engine& engine, const AppOptions& options);
void installAds(Engine& engine, const AppOptions& options);
void installAnalytics(Engine& engine, const AppOptions& options);
void installAnimation(Engine& engine, const AppOptions& options);
// Rendering, UI and input; makes the host (window or headless).
std::unique_ptr<Host> installPresentation(Engine& engine, const AppOptions& options,
                                          std::string& error);

} // namespace platform
