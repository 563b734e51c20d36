#pragma once

#include "platform/render/Quality.h"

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
    // As soon as each of a window's first two frames is on screen (0: the first picture): work
    // that would delay the first pictures but not be missed by them goes here (a window
    // compiles what later scenes draw once its first scene is drawn in full).
    virtual void pictureShown(long frame) {}
    // Why the run cannot go on although its first frames were shown ("" while it can): a window
    // links the programs that draw the world after its first picture. The run ends there.
    virtual std::string failure() const { return ""; }
    // The quality tier frames are drawn at.
    virtual Quality quality() const { return Quality::High; }
};

class RenderBackend;

// Whether these options draw no frame at all: headless with no screenshot to keep.
bool drawsNothing(const AppOptions& options);
// Whether they play no sound at all: headless with no recording of the mix.
bool playsNothing(const AppOptions& options);

// Makes the window host (or an offscreen one for --screenshot, or none when headless) and the
// render back end it draws with. Null with `error` set when no window can be made.
std::unique_ptr<Host> makeHost(Engine& engine, const AppOptions& options,
                               std::shared_ptr<RenderBackend>& backend, std::string& error);

// The engine's standard modules and component types for these options, in frame order, and
// the host. Each subsystem's part is its own install function (platform/<folder>/Install.h);
// a game composes them here or picks its own. An engine without the scene library or saved
// progress gets them (progress in memory). Null with `error` set when no host can be made.
std::unique_ptr<Host> installPlatform(Engine& engine, const AppOptions& options,
                                      std::string& error);

} // namespace platform
