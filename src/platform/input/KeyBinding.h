#pragma once

#include "platform/core/Component.h"
#include "platform/core/TypeInfo.h"

#include <string>
#include <vector>

namespace platform {

// Presses the on-screen element it sits on while any of `keys` is held, and releases it when
// the last one is let go (arrows or WASD for the ride controls).
class KeyBinding : public Behaviour {
public:
    std::vector<std::string> keys; // lower-case key names: "left", "a", "space"

    static void describe(TypeInfo<KeyBinding>& t) { t.CC_FIELD(KeyBinding, keys); }
    bool down = false; // the element is pressed through this binding
    int fingerId = 0;  // the finger it presses with, given by the UI on first use

    // Joins the input module's list, which the UI reads every frame; leaves it once switched
    // off and released (a binding hidden while its key is held still releases when it lifts).
    void onEnable() override;
    void onDisable() override;
};

} // namespace platform
