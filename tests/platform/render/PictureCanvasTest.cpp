#include "platform/render/PictureCanvas.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using platform::PictureCanvas;
using platform::Vec2;
namespace sdf = platform::sdf;

TEST(PictureCanvas, DistancesAreSignedPixelsToTheEdge) {
    const std::vector<Vec2> square = {{-10, -10}, {10, -10}, {10, 10}, {-10, 10}};
    struct Case {
        const char* what;
        std::function<float(Vec2)> shape;
        Vec2 at;
        float expected;
    };
    const Case cases[] = {
        {"circle, centre",
         [](Vec2 p) {
             return sdf::circle(p, {1, 0}, 5);
         },
         {1, 0},
         -5},
        {"circle, outside",
         [](Vec2 p) {
             return sdf::circle(p, {1, 0}, 5);
         },
         {9, 0},
         3},
        {"box, inside",
         [](Vec2 p) {
             return sdf::box(p, {0, 0}, {10, 5}, 0);
         },
         {0, 0},
         -5},
        {"box, beside",
         [](Vec2 p) {
             return sdf::box(p, {0, 0}, {10, 5}, 0);
         },
         {13, 0},
         3},
        {"box, off a corner",
         [](Vec2 p) {
             return sdf::box(p, {0, 0}, {10, 5}, 0);
         },
         {13, 9},
         5},
        // The rounded corner is a circle of radius 2 about (8, 3).
        {"rounded box, off a corner",
         [](Vec2 p) {
             return sdf::box(p, {0, 0}, {10, 5}, 2);
         },
         {11, 7},
         3},
        {"stroke, beside",
         [](Vec2 p) {
             return sdf::segment(p, {0, 0}, {10, 0}, 1);
         },
         {5, 3},
         2},
        {"stroke, past an end",
         [](Vec2 p) {
             return sdf::segment(p, {0, 0}, {10, 0}, 1);
         },
         {-3, 4},
         4},
        {"polygon, inside", [&](Vec2 p) { return sdf::polygon(p, square); }, {0, 4}, -6},
        {"polygon, outside", [&](Vec2 p) { return sdf::polygon(p, square); }, {15, 0}, 5},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(c.shape(c.at), c.expected, 1e-4f) << c.what;
}

// Two pixels side by side: their centres are half a pixel left and right of the middle.
TEST(PictureCanvas, PaintsOverWhatIsThereAndCutsCoverageAway) {
    PictureCanvas canvas("Two", 2, 1);
    const auto leftHalf = [](Vec2 p) { return p.x; };
    const auto rightHalf = [](Vec2 p) { return -p.x; };
    canvas.fill([](Vec2) { return -1.0f; }, {0, 0, 1, 1});
    canvas.fill(leftHalf, {1, 0, 0, 0.5f});
    EXPECT_EQ(canvas.packedRgba(), (std::vector<uint32_t>{0x800080FF, 0x0000FFFF}));
    canvas.cut(rightHalf);
    EXPECT_EQ(canvas.packedRgba(), (std::vector<uint32_t>{0x800080FF, 0x0000FF00}));
    EXPECT_EQ(canvas.alphaBytes(), (std::vector<uint8_t>{255, 0}));
    // Pixels outside the picture are left alone.
    canvas.blend(-1, 0, {1, 1, 1, 1}, 1);
    canvas.blend(2, 0, {1, 1, 1, 1}, 1);
    canvas.blend(0, 1, {1, 1, 1, 1}, 1);
    EXPECT_EQ(canvas.packedRgba(), (std::vector<uint32_t>{0x800080FF, 0x0000FF00}));
}

// On the edge a pixel is half covered: the masks cut the alpha down, the colour pictures round.
TEST(PictureCanvas, AMaskTruncatesWhereAPictureRounds) {
    PictureCanvas canvas("Edge", 1, 1);
    canvas.fill([](Vec2) { return 0.0f; }, {1, 1, 1, 1});
    EXPECT_EQ(canvas.alphaBytes(), std::vector<uint8_t>{127});
    EXPECT_EQ(canvas.packedRgba(), std::vector<uint32_t>{0xFFFFFF80});
}

// A run that draws no frame lays pictures out by name and size only: every way of drawing on
// such a canvas, inside it or not, leaves it without pixels.
TEST(PictureCanvas, AnUnpaintedCanvasHasItsSizeAndNoPixels) {
    PictureCanvas canvas("Outline", 3, 2, /*paint=*/false);
    EXPECT_FALSE(canvas.painted());
    EXPECT_EQ(canvas.name(), "Outline");
    EXPECT_EQ(canvas.width(), 3);
    EXPECT_EQ(canvas.height(), 2);
    canvas.fill([](Vec2) { return -1.0f; }, {1, 1, 1, 1});
    canvas.cut([](Vec2) { return -1.0f; });
    canvas.blend(1, 1, {1, 1, 1, 1}, 1);
    EXPECT_TRUE(canvas.pixels().empty());
    EXPECT_TRUE(canvas.alphaBytes().empty());
    EXPECT_TRUE(canvas.packedRgba().empty());
    EXPECT_TRUE(PictureCanvas("Painted", 3, 2).painted());
}

} // namespace
