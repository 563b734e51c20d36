#pragma once

#include "platform/render/RenderBackend.h"

#include <memory>
#include <string>
#include <unordered_map>

namespace platform {

// OpenGL 3.3 core (shaders also valid as GLES 3.0). Needs a current context; draws into its
// own multisampled frame buffer and copies to the window (if any) at present().
class GlBackend : public RenderBackend {
public:
    // Null with `error` set when the context lacks what we need.
    static std::unique_ptr<GlBackend> create(bool gles, std::string& error);
    ~GlBackend() override;

    void beginFrame(int width, int height) override;
    void drawScene(const SceneFrame& frame) override;
    void drawOverlay(const std::vector<QuadBatch>& batches) override;
    int drawCalls() const override { return calls_; }
    bool readPixels(std::vector<uint8_t>& rgba, int& width, int& height) override;
    // Copies the finished picture to the default frame buffer of this size.
    void present(int windowWidth, int windowHeight);
    // Frees every GL object while the context is still current; later calls do nothing.
    void shutdown();
    // Off, frames are not drawn at all (and the UI skips its batching); the last drawn picture
    // stays for readPixels.
    void setDrawing(bool on) { drawing_ = on; }
    bool drawsOverlay() const override { return drawing_; }
    bool drawsScene() const override { return drawing_; }

private:
    GlBackend() = default;
    struct Impl;
    std::unique_ptr<Impl> impl_;
    int calls_ = 0;
    bool drawing_ = true;
};

} // namespace platform
