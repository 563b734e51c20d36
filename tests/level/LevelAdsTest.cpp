#include "ads/AdsFixture.h"
#include "level/GameManager.h"

using namespace platform;
using namespace test;

// A level that ends shows an interstitial 0.85 s after its panel, over the panel, and the
// panel's buttons wait until it closes.
TEST_F(AdsTest, LevelFailedPanelThenInterstitial) {
    ASSERT_TRUE(world.loadScene("Level1"));
    SceneObject* ads = world.engine().createObject("AdsController");
    auto* controller = ads->addComponent<AdsController_Single>();
    controller->interstitialAd_ID = "test-interstitial";
    world.stepSeconds(1);
    ASSERT_TRUE(controller->interstitialAd);
    GameManager* gm = nullptr;
    for (const auto& o : world.engine().objects())
        if (o && o->activeInHierarchy())
            if (auto* g = o->getComponent<GameManager>()) gm = g;
    ASSERT_NE(gm, nullptr);
    world.engine().sendMessage(*gm->object(), "LevelFail");
    world.stepSeconds(0.8f);
    EXPECT_FALSE(sdk.fullScreenShowing());
    world.stepSeconds(0.1f);
    EXPECT_TRUE(sdk.fullScreenShowing());
    EXPECT_EQ(count("Interstitial ad 1 opening."), 1);
    EXPECT_TRUE(gm->LevelFailed);
}
