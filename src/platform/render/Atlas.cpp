/*
 * Packs images into one square texture in rows, left to right, then downwards. allocate reserves a
 * slot by advancing the row cursor; writeAlpha then fills it.
 */
#include "platform/render/Atlas.h"

#include <algorithm>
#include <vector>

namespace platform {

Atlas::Atlas(int size) : texture_(std::make_shared<Texture>(size, size)), size_(size) {
    if (auto s = allocate(4, 4)) {
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x)
                texture_->setPixel(s->x + x, s->y + y, 0xffffffffu);
        // The middle of the 4x4 block, so filtering there blends only white texels; with the slot
        // at (1, 1), u is 3 / size_.
        const float u = (s->x + 2.0f) / size_, v = (s->y + 2.0f) / size_;
        white_ = {u, v, u, v};
    }
}

std::optional<Atlas::Slot> Atlas::allocate(int w, int h) {
    // The 2 is a one-pixel border on each side, so a 256 atlas takes at most 254.
    if (w <= 0 || h <= 0 || w + 2 > size_ || h + 2 > size_) return std::nullopt;
    if (shelfX_ + w + 2 > size_) {
        shelfY_ += shelfH_;
        shelfX_ = 0;
        shelfH_ = 0;
    }
    if (shelfY_ + h + 2 > size_) return std::nullopt;
    Slot s{shelfX_ + 1, shelfY_ + 1, w, h, {}};
    const float f = 1.0f / static_cast<float>(size_);
    s.uv = {s.x * f, s.y * f, (s.x + w) * f, (s.y + h) * f};
    shelfX_ += w + 2;
    // The tallest slot decides where the next row starts.
    shelfH_ = std::max(shelfH_, h + 2);
    texture_->touch();
    return s;
}

void Atlas::writeAlpha(const Slot& slot, const uint8_t* alpha, int stride) {
    std::vector<uint32_t> row(slot.w);
    for (int y = 0; y < slot.h; ++y) {
        // Alpha goes in the low byte under white: 0x80 becomes 0xffffff80.
        for (int x = 0; x < slot.w; ++x)
            row[x] = 0xffffff00u | alpha[y * stride + x];
        texture_->setPixels(slot.x, slot.y + y, slot.w, 1, row.data(), slot.w);
    }
    texture_->touch();
}

} // namespace platform
