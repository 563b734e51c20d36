#pragma once

#include "ads/AdsController_Single.h"
#include "platform/adsdk/AdSdk.h"
#include "platform/analytics/Analytics.h"
#include "platform/input/Input.h"
#include "platform/input/InputScript.h"
#include "support/TestWorld.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace test {

// A start-up scene with the advertising controller and every ad unit id set.
inline std::string controllerScene(const std::string& extraObjects = "") {
    return R"({"objects": [
      {"name": "AdsController", "components": [{"type": "AdsController_Single",
        "interstitialAd_ID": "test-interstitial", "_rewarded_VideoAd_ID": "test-rewarded",
        "_rewarded_interstitialAd_ID": "test-rewarded-interstitial",
        "rectBannerAd_ID": "test-rect", "Right_bannerAd_ID": "test-right",
        "Right_BannerPosition": 3, "Left_bannerAd_ID": "test-left",
        "Left_BannerPosition": 2, "appOpenAd_ID": "test-app-open"}]})" +
           extraObjects + "]}";
}

// A headless world with the test network answering loads after 0.5 s on a reachable network.
class AdsTest : public ::testing::Test {
protected:
    TestWorld world;
    platform::AdSdk& sdk = *world.engine().module<platform::AdSdk>();

    void SetUp() override {
        sdk.settings().reachable = true;
        sdk.settings().loadDelay = 0.5;
        sdk.settings().countdown = 5;
    }
    // Loads the controller's scene and lets the start-up loads finish.
    AdsController_Single& startController(bool waitForLoads = true) {
        EXPECT_EQ(world.loadSceneJson(controllerScene()), "");
        if (waitForLoads) world.stepSeconds(1);
        AdsController_Single* c = AdsController_Single::instance.get();
        EXPECT_NE(c, nullptr);
        return *c;
    }
    // Log lines written from now on.
    size_t mark() const { return world.log().lines().size(); }
    std::vector<std::string> linesSince(size_t from) const {
        std::vector<std::string> out;
        auto all = world.log().lines();
        for (size_t i = from; i < all.size(); ++i)
            out.push_back((all[i].level == platform::LogLevel::Error ? "E " : "I ") + all[i].text);
        return out;
    }
    int count(const std::string& line) const {
        int n = 0;
        for (auto& l : world.log().lines())
            n += l.text == line;
        return n;
    }
    // Taps an on-screen element by name, as a finger would: down, then up a frame later.
    void tap(const std::string& element) {
        auto* in = world.engine().module<platform::Input>();
        platform::ScriptEvent e;
        e.kind = platform::ScriptEvent::Kind::Press;
        e.name = element;
        in->apply(e);
        world.step(1);
        e.kind = platform::ScriptEvent::Kind::Release;
        in->apply(e);
        world.step(2);
    }
};

} // namespace test
