#include "platform/ui/UiBatcher.h"
#include "platform/render/RenderModule.h"
#include "platform/ui/Image.h"
#include "support/TestWorld.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using namespace platform;

// A progress bar of the pill picture, half full: the filled part is a shorter pill whose round
// ends keep their size (16 pixels), not a cut of the pill stretched over the whole bar.
TEST(UiBatcher, FilledPillKeepsItsRoundEnds) {
    test::TestWorld world(false);
    auto* render = world.engine().module<RenderModule>();
    ASSERT_NE(render, nullptr);
    auto pill = world.engine().resources().load<Sprite>("Pill");
    ASSERT_TRUE(pill && pill->border != Vec4(0));
    SceneObject* o = world.engine().createObject("Bar");
    auto* image = o->addComponent<Image>();
    image->sprite = Asset<Sprite>("Pill", pill);
    image->type = ImageType::Filled;
    image->fillMethod = FillMethod::Horizontal;
    image->fillAmount = 0.5f;
    for (int origin : {0, 1}) {
        image->fillOrigin = origin;
        UiBatcher batcher(render->atlas(), render->placeholderTexture());
        batcher.image(glm::mat3(1), {0, 0, 560, 18}, *image, {1, 1, 1, 1});
        ASSERT_EQ(batcher.batches().size(), 1u);
        const auto& v = batcher.batches()[0].vertices;
        // Three columns of slices (end, middle, end); the bar is lower than the pill's two round
        // ends together, so these are squashed to it and the middle row is empty.
        ASSERT_EQ(v.size(), 2u * 3u * 6u) << origin;
        float lo = 1e9f, hi = -1e9f;
        for (const auto& p : v) {
            lo = std::min(lo, p.position.x);
            hi = std::max(hi, p.position.x);
        }
        EXPECT_FLOAT_EQ(hi - lo, 280) << origin;
        EXPECT_FLOAT_EQ(origin == 0 ? lo : hi, origin == 0 ? 0 : 560);
        // The first slice's right edge: the end's own width, scaled to the bar's height.
        const float edge = v[1].position.x;
        EXPECT_NEAR(edge - lo,
                    pill->border.x * std::min(1.0f, 18 / (pill->border.y + pill->border.w)), 0.01f);
    }
}

} // namespace
