#pragma once

#include "platform/render/Quality.h"
#include "platform/render/RenderBackend.h"

#include <memory>
#include <string>
#include <unordered_map>

namespace platform {

// What the GL back end's frame buffers cost. A software rasteriser pays for every sample and
// shadow texel in CPU time and resident memory.
struct GlTargets {
    int samples = 4;       // at most; the context may offer fewer
    int shadowSize = 2048; // texels along each side of the sun's shadow map
    // Frames go straight into the window's own buffer: no copy at present(), and no picture
    // kept for readPixels. Only without multisampling.
    bool drawToWindow = false;
    // Shadow edges from one filtered comparison of 2x2 texels rather than nine of one.
    bool filteredShadows = false;
    // 16 halves the shadow map; its steps (1/65536 of the 199 m the sun's view spans, 3 mm)
    // stay far below the comparison's bias.
    int shadowDepthBits = 24;
    // Draw calls, or triangles, after which what is drawn so far goes to the rasteriser (0: at
    // the frame's end).
    int flushEvery = 0, flushTriangles = 0;
    // Batches so sent that the rasteriser may still be filling when drawing goes on; at more,
    // drawing waits for the oldest (0: no limit).
    int batchesAhead = 0;
    // The 3D scene is drawn at no more pixels than this and stretched to the frame; the UI is
    // drawn at the frame's own size (0: the scene at full size too). Only without
    // multisampling.
    int scenePixels = 0;
    // The first frame shows the overlay alone, on the scene's horizon colour, and the scene
    // from the second frame on. A software rasteriser compiles each new kind of draw at its
    // first use, on the thread that draws: the start-up screen's sun map, meshes and sky cost
    // the first picture 250 ms on a cold shader cache, the overlay alone a third of that.
    // The world's programs are then linked after the first picture too (see failure()).
    bool sceneFromSecondFrame = false;
    // Lines before the source of each of the world's shaders (after its #version).
    std::string sceneDefines;
};

// The size a scene of a width x height frame is drawn at with at most `pixels` of them (0: no
// limit): the frame's shape, scaled down.
void scaledSceneSize(int width, int height, int pixels, int& sceneWidth, int& sceneHeight);

inline GlTargets glTargetsFor(Quality q) {
    const QualityTier& t = qualityTier(q);
    GlTargets g;
    g.samples = t.samples;
    g.shadowSize = t.shadowSize;
    g.filteredShadows = t.filteredShadows;
    g.shadowDepthBits = t.shadowDepthBits;
    g.scenePixels = t.scenePixels;
    return g;
}

// OpenGL 3.3 core (shaders also valid as GLES 3.0). Needs a current context; draws into its
// own (multisampled) frame buffer and copies to the window (if any) at present(), or draws
// straight into the window.
class GlBackend : public RenderBackend {
public:
    // Null with `error` set when the context lacks what we need.
    static std::unique_ptr<GlBackend> create(bool gles, GlTargets targets, std::string& error);
    // True for a renderer string naming a rasteriser that runs on the CPU.
    static bool isSoftwareRenderer(const std::string& renderer);
    ~GlBackend() override;

    void beginFrame(int width, int height) override;
    void drawScene(const SceneFrame& frame) override;
    void drawOverlay(const std::vector<QuadBatch>& batches) override;
    int drawCalls() const override { return stats_.drawCalls; }
    RenderStats stats() const override { return stats_; }
    void countFragments(bool on) override;
    bool readPixels(std::vector<uint8_t>& rgba, int& width, int& height) override;
    // Copies the finished picture to the default frame buffer of this size.
    void present(int windowWidth, int windowHeight);
    // Draws one of each kind of draw a scene makes (the sun's map, plain and textured meshes,
    // the sky, see-through meshes, both blends of particles and of the UI) into one pixel that
    // the next frame clears, so that the driver compiles their shaders now rather than at a
    // later scene's first frame. Once; the host calls it after the first picture is shown.
    void warmUp();
    // Whether the frame being drawn (or the last one) left its scene out (see
    // GlTargets::sceneFromSecondFrame).
    bool heldSceneBack() const;
    // Why the scene cannot be drawn: its programs, linked after a first frame that left it out,
    // would not link ("" while none failed).
    const std::string& failure() const;
    // Adds time spent elsewhere in the driver for this frame (the window's buffer swap).
    void addPresentSeconds(double s) { stats_.presentSeconds += s; }
    // Frees every GL object while the context is still current; later calls do nothing.
    void shutdown();
    // Off, frames are not drawn at all (and the UI skips its batching); the last drawn picture
    // stays for readPixels.
    void setDrawing(bool on) { drawing_ = on; }
    bool drawsOverlay() const override { return drawing_; }
    bool drawsScene() const override { return drawing_; }
    int shadowMapSize() const override;
    int samples() const;

private:
    GlBackend() = default;
    void drew(long triangles); // after each draw call
    struct Impl;
    std::unique_ptr<Impl> impl_;
    RenderStats stats_;
    bool drawing_ = true;
};

} // namespace platform
