#pragma once

#include "platform/core/Math.h"
#include "platform/render/Texture.h"

#include <memory>
#include <optional>

namespace platform {

// One big texture that code-made sprites and font glyphs share, so a whole HUD is drawn in
// one batch. Rows ("shelves") are filled left to right.
class Atlas {
public:
    explicit Atlas(int size = 2048);
    struct Slot {
        int x, y, w, h;
        Vec4 uv; // u0, v0, u1, v1
    };
    // A free rectangle of w x h pixels (one pixel of padding around), or none when full.
    std::optional<Slot> allocate(int w, int h);
    const std::shared_ptr<Texture>& texture() const { return texture_; }
    // Writes an alpha-only bitmap as white pixels with that coverage.
    void writeAlpha(const Slot& slot, const uint8_t* alpha, int stride);
    // A 1x1 white area for untextured quads.
    Vec4 whiteUv() const { return white_; }

private:
    std::shared_ptr<Texture> texture_;
    int size_;
    int shelfX_ = 0, shelfY_ = 0, shelfH_ = 0;
    Vec4 white_{0, 0, 0, 0};
};

} // namespace platform
