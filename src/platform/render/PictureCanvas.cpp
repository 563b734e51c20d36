/*
 * Draws shapes by evaluating a signed distance at each pixel centre and turning it into coverage
 * from 0 to 1. Filling mixes a colour in by that coverage and cutting scales alpha down by it, so
 * the order of calls decides the picture. The pixels stay floats until they are exported as bytes.
 */
#include "platform/render/PictureCanvas.h"

#include <algorithm>

namespace platform {

namespace sdf {

// The first term measures outside the box shrunk by the radius, the second inside it. With half
// (10, 5) and radius 2, the centre has q = (-8, -3) and gives -3 - 2 = -5, the nearest edge.
float box(Vec2 p, Vec2 centre, Vec2 half, float radius) {
    const Vec2 q = glm::abs(p - centre) - half + Vec2(radius);
    return glm::length(glm::max(q, Vec2(0))) + std::min(std::max(q.x, q.y), 0.0f) - radius;
}

float circle(Vec2 p, Vec2 centre, float radius) {
    return glm::length(p - centre) - radius;
}

float segment(Vec2 p, Vec2 a, Vec2 b, float radius) {
    const Vec2 pa = p - a, ba = b - a;
    const float t = std::clamp(glm::dot(pa, ba) / glm::dot(ba, ba), 0.0f, 1.0f);
    return glm::length(pa - ba * t) - radius;
}

float polygon(Vec2 p, const std::vector<Vec2>& corners) {
    float d = 1e9f;
    bool inside = true;
    for (size_t i = 0; i < corners.size(); ++i) {
        const Vec2 a = corners[i], b = corners[(i + 1) % corners.size()];
        d = std::min(d, segment(p, a, b));
        const Vec2 e = b - a, w = p - a;
        // A negative cross product puts p to the right of the edge, which is outside when corners
        // run counter-clockwise: edge (0, 0) to (2, 0) and p (1, -1) give -2.
        if (e.x * w.y - e.y * w.x < 0) inside = false;
    }
    return inside ? -d : d;
}

} // namespace sdf

PictureCanvas::PictureCanvas(std::string name, int width, int height, bool paint)
    : name_(std::move(name)), w_(width), h_(height),
      px_(paint ? static_cast<size_t>(width) * height : 0, {1, 1, 1, 0}) {}

// Calls f(x, y, p) for every pixel, p its centre in shape coordinates.
template <class F> void PictureCanvas::eachPixel(F f) {
    if (!painted()) return;
    for (int y = 0; y < h_; ++y)
        for (int x = 0; x < w_; ++x)
            f(x, y, Vec2{x + 0.5f - w_ * 0.5f, h_ * 0.5f - (y + 0.5f)});
}

// A distance of -0.5 or less covers fully, 0 covers half and 0.5 or more not at all.
void PictureCanvas::fill(const Shape& f, Color c) {
    eachPixel([&](int x, int y, Vec2 p) { blend(x, y, c, std::clamp(0.5f - f(p), 0.0f, 1.0f)); });
}

void PictureCanvas::cut(const Shape& f) {
    eachPixel([&](int x, int y, Vec2 p) {
        px_[static_cast<size_t>(y) * w_ + x].a *= 1 - std::clamp(0.5f - f(p), 0.0f, 1.0f);
    });
}

void PictureCanvas::blend(int x, int y, Color c, float coverage) {
    if (!painted() || x < 0 || y < 0 || x >= w_ || y >= h_ || coverage <= 0) return;
    Color& d = px_[static_cast<size_t>(y) * w_ + x];
    const float a = c.a * std::min(coverage, 1.0f);
    const float out = a + d.a * (1 - a);
    if (out <= 0) return;
    // Colours are weighted by alpha, then divided by the new alpha to stay straight: opaque red at
    // half coverage over blue of alpha 0.5 gives alpha 0.75, red 0.67, blue 0.33. The old d.a is
    // needed here, so it is replaced last.
    d.r = (c.r * a + d.r * d.a * (1 - a)) / out;
    d.g = (c.g * a + d.g * d.a * (1 - a)) / out;
    d.b = (c.b * a + d.b * d.a * (1 - a)) / out;
    d.a = out;
}

std::vector<uint8_t> PictureCanvas::alphaBytes() const {
    std::vector<uint8_t> alpha;
    alpha.reserve(px_.size());
    for (const Color& c : px_)
        alpha.push_back(static_cast<uint8_t>(c.a * 255));
    return alpha;
}

std::vector<uint32_t> PictureCanvas::packedRgba() const {
    // Rounded half away from zero, as lround would, without its call per channel: in double,
    // a float and a half add exactly.
    auto byte = [](float v) {
        return static_cast<uint32_t>(static_cast<double>(std::clamp(v, 0.0f, 1.0f) * 255) + 0.5);
    };
    std::vector<uint32_t> rgba;
    rgba.reserve(px_.size());
    for (const Color& c : px_)
        rgba.push_back(byte(c.r) << 24 | byte(c.g) << 16 | byte(c.b) << 8 | byte(c.a));
    return rgba;
}

} // namespace platform
