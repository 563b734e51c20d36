// The menu pictures of a run that draws nothing are never painted, yet have the names, sizes
// and places of the painted ones, so layout and anything else that reads them sees no change.
#include "frontend/FrontendSprites.h"
#include "platform/core/Engine.h"
#include "platform/render/Atlas.h"
#include "platform/render/Sprite.h"
#include "platform/render/Texture.h"
#include "platform/ui/UiSprites.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace platform;

namespace {

// The summed alpha of a sprite's pixels.
long coverage(const Sprite& s) {
    const Texture& t = *s.texture;
    const uint8_t* px = t.pixels(); // first: a picture painted when first asked knows its rows then
    const int x0 = static_cast<int>(std::lround(s.uv.x * t.width())),
              y0 = static_cast<int>(std::lround(s.uv.y * t.height()));
    long sum = 0;
    for (int y = y0; y < y0 + static_cast<int>(s.size.y) && y < t.storedRows(); ++y)
        for (int x = x0; x < x0 + static_cast<int>(s.size.x); ++x)
            sum += px[(static_cast<size_t>(y) * t.width() + x) * 4 + 3];
    return sum;
}

void expectSameLayout(Resources& painted, Resources& outline,
                      const std::vector<std::string>& names) {
    for (const std::string& n : names) {
        SCOPED_TRACE(n);
        auto p = painted.load<Sprite>(n), o = outline.load<Sprite>(n);
        ASSERT_TRUE(p && o);
        EXPECT_EQ(p->size, o->size);
        EXPECT_EQ(p->uv, o->uv);
        EXPECT_EQ(p->border, o->border);
        EXPECT_GT(coverage(*p), 0);
        EXPECT_EQ(coverage(*o), 0); // never painted
    }
}

TEST(FrontendSprites, UnpaintedInARunThatDrawsNothingAndLaidOutTheSame) {
    Engine painted, outline;
    outline.setNothingDrawn(true);
    registerFrontendSprites(painted);
    registerFrontendSprites(outline);
    expectSameLayout(painted.resources(), outline.resources(),
                     {"Padlock", "Loader1", "Loader4", "RoundArrowLeft", "RoundArrowRight", "Spark",
                      "CoinSpin1", "CoinSpin5", "Cone1", "Cone4", "StatsCard1", "StatsCard5"});
}

TEST(UiSprites, UnpaintedOnesAreLaidOutAsThePaintedOnes) {
    Resources painted, outline;
    Atlas a(1024), b(1024);
    registerUiSprites(painted, a, true);
    registerUiSprites(outline, b, false);
    expectSameLayout(painted, outline,
                     {"RoundedRect", "Panel", "Pill", "Shadow", "Circle", "Ring", "ArrowLeft",
                      "Star", "SpeakerOn", "SpeakerOff", "Gradient"});
}

} // namespace
