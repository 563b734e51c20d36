/*
 * Pulses the more-games image each frame, with its scale and direction carried over in alpha and
 * increment, and handles the screen's two buttons.
 */
#include "frontend/Settings.h"

#include "common/StoreLinks.h"
#include "platform/core/Engine.h"
#include "platform/scene/SceneManager.h"

#include <algorithm>

void Settings::update() {
    platform::Image* img = mGames.get();
    // A hidden image holds its pulse where it was.
    if (!img || !img->isActiveAndEnabled()) return;
    img->node().setLocalScale({alpha, alpha, 1});
    const float step = kPulseSpeed * engine().time().deltaTime;
    alpha += increment ? step : -step;
    // The direction changes only beyond a limit: 0.899 starts growth, 1.001 starts shrinking.
    // Clamping first would hide the overshoot and the direction would never turn.
    if (alpha < kMinPulse || alpha > kMaxPulse) increment = alpha < kMinPulse;
    alpha = std::clamp(alpha, kMinPulse, kMaxPulse);
}

void Settings::HomeButton() {
    engine().scenes().loadScene("Menu");
}

void Settings::MoreGamesButton() {
    engine().openUrl(StoreLinks::DeveloperPage);
}

void Settings::describe(platform::TypeInfo<Settings>& t) {
    t.CC_FIELD(Settings, Home)
        .CC_FIELD(Settings, mGames)
        .CC_FIELD(Settings, Sound)
        .CC_FIELD(Settings, increment)
        .CC_FIELD(Settings, alpha)
        .CC_METHOD(Settings, HomeButton)
        .CC_METHOD(Settings, MoreGamesButton);
}
