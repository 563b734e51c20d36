#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform {

// RGBA8 pixels kept on the CPU; the GL back end uploads them and re-uploads after changes.
// A new texture is transparent black, and only the rows from the top down to the lowest one
// written are stored: an atlas fills from the top and mostly stays short, so most of it would
// be zeros held twice (here and in the GPU copy).
class Texture {
public:
    Texture(int width, int height);
    int width() const { return width_; }
    int height() const { return height_; }
    uint32_t id() const { return id_; }
    uint32_t version() const { return version_; }
    bool smooth = true; // linear filtering; pixel art and the placeholder turn it off
    bool repeat = false;

    // Every row, made real: for writing the whole picture.
    uint8_t* pixels();
    // The stored rows (storedRows() of them); the rows below are all zeros.
    const uint8_t* pixels() const {
        restore();
        return pixels_.data();
    }
    // At least one zero row below the lowest row written, rounded up to a sixteenth of the
    // power of two at or above; or the height.
    int storedRows() const { return storedRows_; }
    void setPixel(int x, int y, uint32_t rgba);
    // A w x h block of 0xRRGGBBAA pixels, `stride` apart, with its top left at (x, y); what
    // falls outside the texture is dropped.
    void setPixels(int x, int y, int w, int h, const uint32_t* rgba, int stride);
    // Call after writing pixels so the GPU copy is refreshed.
    void touch() { ++version_; }

    // A picture that can be made again (painted in code, never written once made) need not be
    // held twice: once a renderer has its own copy, release() lets the pixels here go, and the
    // next thing that asks for them has them made again by `remake` (which writes the same
    // pixels into the texture it is given, and must not touch() it).
    void setRemake(std::function<void(Texture&)> remake) { remake_ = std::move(remake); }
    bool remakeable() const { return static_cast<bool>(remake_); }
    // Lets the pixels go, when they can be made again; the stored rows stay as they were.
    void release() const;
    bool released() const { return released_; }
    // Takes `from`'s pixels (a texture of the same size), leaving it empty.
    void takePixels(Texture& from);

    // A PNG or JPEG file; null with `error` set when it cannot be read.
    static std::shared_ptr<Texture> load(const std::string& path, std::string& error);
    // Magenta and black checks: what a missing picture looks like.
    static std::shared_ptr<Texture> placeholder();

private:
    void storeRows(int rows);
    void restore() const; // makes released pixels again
    int width_, height_;
    uint32_t id_;
    uint32_t version_ = 1;
    mutable int storedRows_ = 0;
    mutable std::vector<uint8_t> pixels_;
    mutable bool released_ = false;
    std::function<void(Texture&)> remake_;
};

} // namespace platform
