/*
 * Steps the menu scene one frame at a time and samples its decorations after each step. Every test
 * opens the menu itself, then gathers sprite names, position and scale extremes or a frame count,
 * and compares them with the expected motion. Sixty steps are taken as one second throughout.
 */
#include "frontend/FrontendFixture.h"

#include "platform/render/SpriteRenderer.h"

#include <algorithm>
#include <vector>

namespace {

class DecorationsTest : public FrontendTest {
protected:
    // The sprite names a decoration shows over `seconds`, each change once.
    std::vector<std::string> pictures(const std::string& object, float seconds) {
        auto* sr = component<platform::SpriteRenderer>(object);
        // The sprite already showing is the first entry, so n changes give n + 1 names.
        std::vector<std::string> seen{sr->sprite.name()};
        for (int f = 0; f < static_cast<int>(seconds * 60); ++f) {
            world.step();
            if (seen.back() != sr->sprite.name()) seen.push_back(sr->sprite.name());
        }
        return seen;
    }
};

TEST_F(DecorationsTest, SpriteCyclesStartWithTheSecondAndStayInTheirLists) {
    open("Menu");
    const auto cones = pictures("Flavours", 1.2f * 6 + 0.1f);
    EXPECT_EQ(cones,
              (std::vector<std::string>{"Cone2", "Cone3", "Cone4", "Cone1", "Cone2", "Cone3"}));
    open("Menu");
    // 3.6 s is 216 frames: the starting sprite plus seven changes, with 0.1 s of slack for the
    // last.
    const auto coins = pictures("SpinningCoin", 0.5f * 7 + 0.1f);
    EXPECT_EQ(coins,
              (std::vector<std::string>{"CoinSpin1", "CoinSpin2", "CoinSpin3", "CoinSpin4",
                                        "CoinSpin5", "CoinSpin1", "CoinSpin2", "CoinSpin3"}));
}

TEST_F(DecorationsTest, ArrowKeepsSlidingToItsMark) {
    open("Menu");
    platform::SceneObject* arrow = world.find("FlavourArrow");
    const float from = arrow->node().position().x;
    float hi = -1e9f;
    for (int f = 0; f < 120; ++f) {
        world.step();
        // Keeps the peak, since the last frame may not find the arrow at its farthest point.
        hi = std::max(hi, arrow->node().position().x);
    }
    EXPECT_NEAR(hi, 0.9f, 0.05f);
    EXPECT_GE(arrow->node().position().x, from - 1e-4f);
}

TEST_F(DecorationsTest, FlipFoldsFlatBrieflyEveryCycle) {
    open("Menu");
    platform::SceneObject* badge = world.find("Badge");
    int flat = 0;
    const int frames = 60 * 12;
    for (int f = 0; f < frames; ++f) {
        world.step();
        // Adds one per flat frame; the tolerance below accepts roughly 51 to 69 of the 720.
        flat += badge->node().localScale().y < 1e-4f;
    }
    // Ten cycles of 1.2 s with 0.1 s at zero height each.
    EXPECT_NEAR(flat / 60.0f, 1.0f, 0.15f);
}

TEST_F(DecorationsTest, SparksCircleTheirRectangleAndTheIconPulses) {
    open("Menu");
    platform::SceneObject* self = world.find("Sparkle");
    const platform::Vec3 c = self->node().position();
    platform::SceneObject* spark = world.find("Spark1");
    platform::SceneObject* icon = world.find("Flavours");
    // Inverted start values, so the first sample replaces both corners.
    platform::Vec2 lo(1e9f), hi(-1e9f);
    float small = 2;
    for (int f = 0; f < 60 * 6; ++f) {
        world.step();
        const platform::Vec3 p = spark->node().position();
        lo = glm::min(lo, platform::Vec2(p.x, p.y));
        hi = glm::max(hi, platform::Vec2(p.x, p.y));
        small = std::min(small, icon->node().localScale().x);
    }
    // The bounds are offsets from the centre read before stepping: 2.31 wide and 0.77 high, from
    // 0.42 below it to 0.35 above.
    EXPECT_NEAR(lo.x, c.x - 1.18f, 0.02f);
    EXPECT_NEAR(hi.x, c.x + 1.13f, 0.02f);
    EXPECT_NEAR(lo.y, c.y - 0.9f + 0.48f, 0.02f);
    EXPECT_NEAR(hi.y, c.y - 0.9f + 1.25f, 0.02f);
    EXPECT_NEAR(small, 0.7f, 0.02f);
    EXPECT_TRUE(world.logged("pos::2.4::2.1"));
}

} // namespace
