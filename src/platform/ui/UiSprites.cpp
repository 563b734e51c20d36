/*
 * Turns signed-distance shapes, negative inside and positive outside, into alpha masks and
 * registers them in the atlas as named sprites. The work has two halves: drawMasks builds a list
 * without touching the atlas, and registerUiSprites copies that list into atlas slots. Between
 * them, masks keeps one painted and one unpainted list for the life of the process, so a second
 * registration draws nothing again. Points are measured from the middle of each picture, with y
 * upward.
 */
#include "platform/ui/UiSprites.h"

#include "platform/render/PictureCanvas.h"
#include "platform/render/Sprite.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

namespace platform {

namespace {

float roundedBox(Vec2 p, Vec2 half, float r) {
    return sdf::box(p, Vec2(0), half, r);
}
using sdf::polygon;
using sdf::segment;

// Sizes are in pixels. When painted, alpha holds one byte per pixel in rows of w, the stride
// registerUiSprites passes on. The border holds the slicing insets; zero means the picture is not
// sliced.
struct Mask {
    std::string name;
    int w, h;
    std::vector<uint8_t> alpha; // empty when only the outline is wanted
    Vec4 border;
};

// A list of masks, painted or only named and sized.
struct Masks {
    bool paint;
    std::vector<Mask> list;
};

// Fills the shape in opaque white and keeps only the alpha, so how soft an edge looks depends on
// how fast f changes from pixel to pixel.
void add(Masks& masks, const std::string& name, int w, int h, const Shape& f,
         Vec4 border = Vec4(0)) {
    PictureCanvas canvas(name, w, h, masks.paint);
    canvas.fill(f, {1, 1, 1, 1});
    masks.list.push_back({name, w, h, canvas.alphaBytes(), border});
}

// Ten points counter-clockwise from the top, 36 degrees (0.6283185 radians) apart. Even indices
// lie on the outer radius and odd ones on the inner, which the Star picture relies on.
std::vector<Vec2> star(float outer, float inner) {
    std::vector<Vec2> v;
    for (int i = 0; i < 10; ++i) {
        const float a = 1.5707963f + i * 0.6283185f;
        const float r = i % 2 ? inner : outer;
        v.push_back({r * std::cos(a), r * std::sin(a)});
    }
    return v;
}

// The order of the calls is the order in which registerUiSprites asks the atlas for room, the same
// whether painted or not.
std::vector<Mask> drawMasks(bool paint) {
    Masks res{paint, {}};
    // The half size stops one pixel short of the canvas edge (23 of 24). That margin and the
    // 12-pixel corner take 13 pixels, inside the 16-pixel border, so slicing does not stretch the
    // corners; a larger radius needs a larger border.
    add(res, "RoundedRect", 48, 48,
        [](Vec2 p) {
            return roundedBox(p, {23, 23}, 12);
        },
        {16, 16, 16, 16});
    add(res, "Panel", 96, 96, [](Vec2 p) { return roundedBox(p, {47, 47}, 26); }, {32, 32, 32, 32});
    add(res, "Pill", 64, 32, [](Vec2 p) { return roundedBox(p, {31, 15}, 15); }, {16, 15, 16, 15});
    // Scaling the distance by 0.12 makes it change about eight times more slowly, which widens the
    // edge into a blur. Its zero line lies 4 pixels outside the box, 20 from the centre.
    add(res, "Shadow", 64, 64,
        [](Vec2 p) {
            return (roundedBox(p, {16, 16}, 10) - 4) * 0.12f;
        },
        {28, 28, 28, 28});
    add(res, "Circle", 64, 64, [](Vec2 p) { return glm::length(p) - 31; });
    // The absolute value folds the distance around radius 26, leaving a band from 21 to 31.
    add(res, "Ring", 64, 64, [](Vec2 p) { return std::abs(glm::length(p) - 26) - 5; });
    auto arrow = [](Vec2 p) {
        // Pointing right: a head and a shaft.
        const float head = polygon(p, {{2, 24}, {2, -24}, {28, 0}});
        const float shaft = roundedBox(p - Vec2(-12, 0), {16, 8}, 2);
        return std::min(head, shaft);
    };
    add(res, "ArrowRight", 64, 64, arrow);
    add(res, "ArrowLeft", 64, 64, [=](Vec2 p) { return arrow({-p.x, p.y}); });
    // Turning the arrow means mapping the sample point back onto the right-pointing one: the upper
    // tip (0, 28) becomes (28, 0), the apex of the head.
    add(res, "ArrowUp", 64, 64, [=](Vec2 p) { return arrow({p.y, p.x}); });
    add(res, "ArrowDown", 64, 64, [=](Vec2 p) { return arrow({-p.y, p.x}); });
    add(res, "Triangle", 64, 64, [](Vec2 p) {
        return polygon(p, {{-26, -22}, {26, -22}, {0, 26}});
    });
    add(res, "Play", 64, 64, [](Vec2 p) { return polygon(p, {{-18, 24}, {-18, -24}, {24, 0}}); });
    add(res, "Pause", 64, 64, [](Vec2 p) {
        return std::min(roundedBox(p - Vec2(-11, 0), {7, 24}, 3),
                        roundedBox(p - Vec2(11, 0), {7, 24}, 3));
    });
    // Taking 6 off the distance to a bare line gives a stroke 12 pixels wide with round ends, and
    // the smaller of two distances joins the strokes.
    add(res, "Check", 64, 64, [](Vec2 p) {
        return std::min(segment(p, {-22, 2}, {-6, -16}), segment(p, {-6, -16}, {24, 18})) - 6;
    });
    add(res, "Cross", 64, 64, [](Vec2 p) {
        return std::min(segment(p, {-20, -20}, {20, 20}), segment(p, {-20, 20}, {20, -20})) - 6;
    });
    add(res, "Plus", 64, 64, [](Vec2 p) {
        return std::min(roundedBox(p, {24, 6}, 3), roundedBox(p, {6, 24}, 3));
    });
    add(res, "Coin", 64, 64, [](Vec2 p) {
        const float outer = glm::length(p) - 30;
        const float groove = std::abs(glm::length(p) - 22) - 2;
        // The larger of one distance and the negative of another subtracts: the groove from radius
        // 20 to 24 is cut out of the disc of radius 30.
        return std::max(outer, -groove);
    });
    add(res, "Heart", 64, 64, [](Vec2 p) {
        const float l = glm::length(p - Vec2(-11, 8)) - 14, r = glm::length(p - Vec2(11, 8)) - 14;
        const float v = polygon(p, {{-24, 1}, {0, -26}, {24, 1}, {0, 12}});
        return std::min({l, r, v});
    });
    // A loudspeaker, sounding (two rings round its mouth) or silenced (a cross): the sound
    // switch of every screen that has one, levels' pause panels included, so it lives here and
    // not with the front end's big pictures.
    const std::vector<Vec2> horn = {{-30, 14}, {-30, -14}, {-2, -36}, {-2, 36}};
    auto speaker = [horn](Vec2 p) {
        return std::min(roundedBox(p - Vec2(-32, 0), {12, 14}, 3), polygon(p, horn));
    };
    add(res, "SpeakerOn", 112, 96, [speaker](Vec2 p) {
        float d = speaker(p);
        for (float r : {16.0f, 30.0f}) {
            // A ring round the cone's mouth, cut to a wedge of about 100 degrees.
            const Vec2 q = p - Vec2(4, 0);
            const float arc = std::abs(glm::length(q) - r) - 4;
            const float wedge =
                glm::length(q) * std::sin(std::max(0.0f, std::abs(std::atan2(q.y, q.x)) - 0.9f));
            d = std::min(d, std::max(arc, q.x < 0 ? 1e3f : wedge));
        }
        return d;
    });
    add(res, "SpeakerOff", 112, 96, [speaker](Vec2 p) {
        return std::min(
            {speaker(p), segment(p, {14, -16}, {44, 16}, 5), segment(p, {14, 16}, {44, -16}, 5)});
    });
    // Non-convex star: union of a pentagon-ish core and five tips.
    const auto pts = star(30, 13);
    add(res, "Star", 64, 64, [pts](Vec2 p) {
        float d = 1e9f;
        for (int i = 0; i < 10; i += 2) {
            // Adding 9 modulo 10 steps back one point without going negative: tip 0 takes points 9
            // and 1 as its base.
            const Vec2 tip = pts[i], l = pts[(i + 9) % 10], r = pts[(i + 1) % 10];
            d = std::min(d, polygon(p, {l, tip, r}));
        }
        std::vector<Vec2> core;
        for (int i = 1; i < 10; i += 2)
            core.push_back(pts[i]);
        return std::min(d, polygon(p, core));
    });
    // A vertical gradient: opaque at the bottom, clear at the top.
    add(res, "Gradient", 8, 64, [](Vec2 p) { return (p.y / 64.0f) - 0.0f; });
    // A member of a local is not moved implicitly on return; without the move, the whole list and
    // its pixels would be copied.
    return std::move(res.list);
}

// Each drawn once per process, on whichever thread asks first.
const std::vector<Mask>& masks(bool paint) {
    // The two lists are separate statics, so a run that only needs outlines does not pay for
    // painting. A thread that arrives during the first drawing waits for it to finish.
    if (!paint) {
        static const std::vector<Mask> outlines = drawMasks(false);
        return outlines;
    }
    static const std::vector<Mask> painted = drawMasks(true);
    return painted;
}

} // namespace

void prepareUiSprites() {
    masks(true);
}

void registerUiSprites(Resources& res, Atlas& atlas, bool paint) {
    for (const Mask& m : masks(paint)) {
        auto slot = atlas.allocate(m.w, m.h);
        // A picture that gets no slot is skipped and its name stays unregistered; the remaining
        // ones are still tried.
        if (!slot) continue;
        if (paint) atlas.writeAlpha(*slot, m.alpha.data(), m.w);
        auto s = std::make_shared<Sprite>();
        s->texture = atlas.texture();
        s->uv = slot->uv;
        s->size = {static_cast<float>(m.w), static_cast<float>(m.h)};
        s->border = m.border;
        res.add<Sprite>(m.name, s);
    }
}

} // namespace platform
