#pragma once

#include "platform/core/SceneObject.h"
#include "platform/core/TypeInfo.h"

#include <string>

// The start-up scene's component: five seconds after it is created it moves on to the main
// menu. The games-service identifiers are declared for the platform's games service; nothing in
// the game reads them or signs in.
class GSConfig : public platform::Behaviour {
public:
    static std::string LB_1;
    static std::string ACH_1, ACH_2, ACH_3, ACH_4, ACH_5;
    static bool isSignG;

    static constexpr float kMenuDelay = 5; // s of game time on the start-up screen

    void awake() override;
    // Switches to the scene at list position 1 (the main menu).
    void Load();
    void authenticationSucceededEvent();

    static void describe(platform::TypeInfo<GSConfig>& t);
};
