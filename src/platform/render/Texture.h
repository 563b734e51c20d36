#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform {

// RGBA8 pixels kept on the CPU; the GL back end uploads them and re-uploads after changes.
class Texture {
public:
    Texture(int width, int height);
    int width() const { return width_; }
    int height() const { return height_; }
    uint32_t id() const { return id_; }
    uint32_t version() const { return version_; }
    bool smooth = true; // linear filtering; pixel art and the placeholder turn it off
    bool repeat = false;

    uint8_t* pixels() { return pixels_.data(); }
    const uint8_t* pixels() const { return pixels_.data(); }
    void setPixel(int x, int y, uint32_t rgba);
    // Call after writing pixels so the GPU copy is refreshed.
    void touch() { ++version_; }

    // A PNG or JPEG file; null with `error` set when it cannot be read.
    static std::shared_ptr<Texture> load(const std::string& path, std::string& error);
    // Magenta and black checks: what a missing picture looks like.
    static std::shared_ptr<Texture> placeholder();

private:
    int width_, height_;
    uint32_t id_;
    uint32_t version_ = 1;
    std::vector<uint8_t> pixels_;
};

} // namespace platform
