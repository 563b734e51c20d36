#pragma once

#include "platform/render/FrameData.h"

#include <cstdint>
#include <vector>

namespace platform {

// What one frame asked of the back end (--frame-stats). Reset by beginFrame.
struct RenderStats {
    int drawCalls = 0;
    // Of them, the sun's shadow map's and the screen-space overlay's (the UI); the rest draw
    // the scene.
    int shadowDrawCalls = 0, overlayDrawCalls = 0;
    long triangles = 0;
    // Passes that shade a whole target: the sun's shadow map, the scene, the multisample
    // resolve and the copy to the window. Each is a full screen (or map) of fragments.
    int heavyPasses = 0;
    int textureBinds = 0, programBinds = 0;
    // Main-thread seconds inside the back end's calls, which is mostly the driver's.
    double sceneSeconds = 0, overlaySeconds = 0, presentSeconds = 0;
    // Fragment shader runs, read back a frame or more late where the driver counts them;
    // -1 when it does not (or counting is off).
    long long fragments = -1, shadowFragments = -1;
};

// Where frames are drawn: OpenGL, or nothing (tests).
class RenderBackend {
public:
    virtual ~RenderBackend() = default;
    virtual void beginFrame(int width, int height) = 0;
    virtual void drawScene(const SceneFrame& frame) = 0;
    // Screen-space batches, pixels with the origin top-left, over whatever is drawn.
    virtual void drawOverlay(const std::vector<QuadBatch>& batches) = 0;
    // Draw calls issued since beginFrame.
    virtual int drawCalls() const = 0;
    // This frame's counts so far; backends that do not count leave most at zero.
    virtual RenderStats stats() const {
        RenderStats s;
        s.drawCalls = drawCalls();
        return s;
    }
    // Asks the driver to count fragment shader runs (a query per pass while on).
    virtual void countFragments(bool) {}
    // The finished picture as RGBA rows from the top; false when there is none.
    virtual bool readPixels(std::vector<uint8_t>& rgba, int& width, int& height) { return false; }
    // False when overlay batches would be thrown away unseen: the UI then skips its batching
    // and text layout, which is most of a headless frame.
    virtual bool drawsOverlay() const { return true; }
    // The same for the scene: false, only the camera is set up (no lamps, no draw list).
    virtual bool drawsScene() const { return true; }
    // Texels along each side of the sun's shadow map: the render module snaps the shadow's
    // centre to whole texels of it so shadow edges do not crawl as the camera moves.
    virtual int shadowMapSize() const { return 2048; }
};

// Counts what it would draw. The scene's draw list and the UI's batches are only made when
// `keepFrames` asks for them (tests and benchmarks that read them).
class NullBackend : public RenderBackend {
public:
    bool keepFrames = false;
    bool drawsOverlay() const override { return keepFrames; }
    bool drawsScene() const override { return keepFrames; }
    void beginFrame(int, int) override { calls_ = 0; }
    void drawScene(const SceneFrame& f) override {
        calls_ += static_cast<int>(f.opaque.size() + f.blended.size() + f.quads.size()) + 1;
    }
    void drawOverlay(const std::vector<QuadBatch>& b) override {
        calls_ += static_cast<int>(b.size());
    }
    int drawCalls() const override { return calls_; }

private:
    int calls_ = 0;
};

} // namespace platform
