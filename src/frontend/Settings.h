#pragma once

#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"
#include "platform/core/TypeInfo.h"
#include "platform/ui/Image.h"

// The settings screen: home, more games and the sound switch (a SoundOnOff on `Sound`).
// The more-games button breathes between kMinPulse and kMaxPulse of its size so that it draws
// the eye and can still be pressed at its smallest.
class Settings : public platform::Behaviour {
public:
    platform::Ref<platform::Image> Home, mGames, Sound; // scene
    bool increment = false;
    float alpha = 1; // the more-games button's current scale

    static constexpr float kMinPulse = 0.9f;
    static constexpr float kMaxPulse = 1.0f;
    static constexpr float kPulseSpeed = 0.1f; // scale per second: one breath every 2 s

    void update() override;
    void HomeButton();      // to "Menu"
    void MoreGamesButton(); // opens the developer page

    static void describe(platform::TypeInfo<Settings>& t);
};
