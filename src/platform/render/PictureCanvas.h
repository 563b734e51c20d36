#pragma once

#include "platform/core/Math.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace platform {

// Signed distances in pixels, negative inside: the shapes pictures drawn in code are made of.
namespace sdf {
// A box of half-size `half` about `centre`, its corners rounded by `radius`.
float box(Vec2 p, Vec2 centre, Vec2 half, float radius);
float circle(Vec2 p, Vec2 centre, float radius);
// A stroke of half-width `radius` along the segment a..b (0: the segment itself).
float segment(Vec2 p, Vec2 a, Vec2 b, float radius = 0);
// A convex polygon whose corners run counter-clockwise.
float polygon(Vec2 p, const std::vector<Vec2>& corners);
} // namespace sdf

// A shape for the canvas: the signed distance at a point (pixels, centre origin, y up).
using Shape = std::function<float(Vec2)>;

// An RGBA picture drawn in code from shapes, each pixel covered by how far inside the shape its
// centre lies (half a pixel either side of the edge is the soft rim), in straight alpha. The
// UI's sprites and the front end's pictures are drawn on it, then copied to an atlas.
class PictureCanvas {
public:
    // One that is not painted keeps only its name and size, has no pixels, and drawing on it
    // does nothing: what a run that draws no frame needs.
    PictureCanvas(std::string name, int width, int height, bool paint = true);

    const std::string& name() const { return name_; }
    int width() const { return w_; }
    int height() const { return h_; }
    bool painted() const { return !px_.empty(); }
    const std::vector<Color>& pixels() const { return px_; }
    // Sliced sprites: the border (left, bottom, right, top) kept unscaled.
    Vec4 border{0};

    // Paints `c` over the picture where `f` covers it.
    void fill(const Shape& f, Color c);
    // Takes coverage away where `f` is (cut-outs in white icons).
    void cut(const Shape& f);
    // Paints `c` over one pixel (row 0 at the top) with this coverage; outside, nothing.
    void blend(int x, int y, Color c, float coverage);

    // The alpha of each pixel, row by row, scaled to 0..255 and cut to a whole number: the
    // white masks the UI tints.
    std::vector<uint8_t> alphaBytes() const;
    // Each pixel as 0xRRGGBBAA, row by row, each channel rounded to the nearest step.
    std::vector<uint32_t> packedRgba() const;

private:
    template <class F> void eachPixel(F f);

    std::string name_;
    int w_, h_;
    std::vector<Color> px_;
};

} // namespace platform
