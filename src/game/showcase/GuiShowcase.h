#pragma once

#include "platform/core/Component.h"
#include "platform/core/TypeInfo.h"

#include <string>

// A small immediate-mode panel: a box, labels, a button and a turned picture. Used by the
// showcase scene and the UI tests.
class GuiShowcase : public platform::Behaviour {
public:
    platform::Rect area{20, 150, 260, 170}; // pixels, origin top-left
    float angle = 20;                       // clockwise turn of the picture, degrees
    int clicks = 0;

    static void describe(platform::TypeInfo<GuiShowcase>& t) {
        t.CC_FIELD(GuiShowcase, area).CC_FIELD(GuiShowcase, angle);
    }
    void onImmediateGui() override;
};
