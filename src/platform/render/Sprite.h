#pragma once

#include "platform/core/Math.h"
#include "platform/render/Texture.h"

#include <memory>

namespace platform {

// A rectangle of a texture, with an optional nine-slice border that keeps corners unscaled.
struct Sprite {
    std::shared_ptr<Texture> texture;
    Vec4 uv{0, 0, 1, 1};      // u0, v0, u1, v1 (v down, as stored)
    Vec2 size{1, 1};          // pixels
    Vec4 border{0, 0, 0, 0};  // left, top, right, bottom, pixels
    bool placeholder = false; // drawn because the named sprite is missing
};

} // namespace platform
