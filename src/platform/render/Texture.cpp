#include "platform/render/Texture.h"

#include "platform/core/FileRead.h"

#include <algorithm>
#include <atomic>
#include <stb_image.h>

namespace platform {

namespace {
std::atomic<uint32_t> nextTextureId{1};
}

Texture::Texture(int width, int height)
    : width_(width < 1 ? 1 : width), height_(height < 1 ? 1 : height), id_(nextTextureId++) {
    storeRows(1);
}

void Texture::storeRows(int rows) {
    if (rows <= storedRows_) return;
    // Up to a sixteenth of the power of two at or above: an atlas that grows shelf by shelf is
    // stored again a few times per doubling, and one just past a power of two stores little
    // more than it uses (a level's glyphs at 2400x1080 fill 129 rows: 144 stored, not 256).
    int pow2 = 1;
    while (pow2 < rows)
        pow2 *= 2;
    const int step = std::max(1, pow2 / 16);
    storedRows_ = std::min((rows + step - 1) / step * step, height_);
    pixels_.resize(static_cast<size_t>(width_) * storedRows_ * 4, 0);
}

uint8_t* Texture::pixels() {
    restore();
    storeRows(height_);
    return pixels_.data();
}

void Texture::release() const {
    if (!remake_ || released_) return;
    released_ = true;
    std::vector<uint8_t>().swap(pixels_);
}

void Texture::restore() const {
    if (!released_) return;
    released_ = false;
    const int rows = storedRows_;
    storedRows_ = 0;
    Texture& self = const_cast<Texture&>(*this); // only the pixels change, back to what they were
    self.storeRows(1);
    remake_(self);
    self.storeRows(rows);
}

void Texture::takePixels(Texture& from) {
    if (from.width_ != width_ || from.height_ != height_) return;
    from.restore();
    released_ = false;
    pixels_ = std::move(from.pixels_);
    storedRows_ = from.storedRows_;
    from.pixels_.clear();
    from.storedRows_ = 0;
    from.storeRows(1);
}

void Texture::setPixel(int x, int y, uint32_t rgba) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    restore();
    storeRows(y + 2); // the spare zero row keeps filtering at the edge as on the full picture
    uint8_t* p = &pixels_[(static_cast<size_t>(y) * width_ + x) * 4];
    p[0] = rgba >> 24;
    p[1] = (rgba >> 16) & 0xff;
    p[2] = (rgba >> 8) & 0xff;
    p[3] = rgba & 0xff;
}

void Texture::setPixels(int x, int y, int w, int h, const uint32_t* rgba, int stride) {
    const int x0 = std::max(x, 0), x1 = std::min(x + w, width_);
    const int y0 = std::max(y, 0), y1 = std::min(y + h, height_);
    if (x0 >= x1 || y0 >= y1) return;
    restore();
    storeRows(y1 + 1);
    for (int row = y0; row < y1; ++row) {
        const uint32_t* from = rgba + static_cast<size_t>(row - y) * stride + (x0 - x);
        uint8_t* p = &pixels_[(static_cast<size_t>(row) * width_ + x0) * 4];
        for (int col = x0; col < x1; ++col, p += 4) {
            const uint32_t c = *from++;
            p[0] = c >> 24;
            p[1] = (c >> 16) & 0xff;
            p[2] = (c >> 8) & 0xff;
            p[3] = c & 0xff;
        }
    }
}

std::shared_ptr<Texture> Texture::load(const std::string& path, std::string& error) {
    std::string bytes;
    if (error = readWholeFile(path, kMaxImageFileBytes, bytes); !error.empty()) return nullptr;
    int w = 0, h = 0, n = 0;
    stbi_uc* data = stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(bytes.data()),
                                          static_cast<int>(bytes.size()), &w, &h, &n, 4);
    if (!data) {
        error = path + ": cannot read picture (" + stbi_failure_reason() + ")";
        return nullptr;
    }
    auto t = std::make_shared<Texture>(w, h);
    std::copy(data, data + static_cast<size_t>(w) * h * 4, t->pixels());
    stbi_image_free(data);
    return t;
}

std::shared_ptr<Texture> Texture::placeholder() {
    auto t = std::make_shared<Texture>(8, 8);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            t->setPixel(x, y, ((x / 2 + y / 2) % 2) ? 0xff00ffffu : 0x202020ffu);
    t->smooth = false;
    t->repeat = true;
    return t;
}

} // namespace platform
