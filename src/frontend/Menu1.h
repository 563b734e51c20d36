#pragma once

#include "platform/core/SceneObject.h"
#include "platform/core/TypeInfo.h"
#include "platform/ui/Gui.h"

// A test overlay of share buttons drawn with the immediate-mode UI; only "Go Store" does
// anything.
class Menu1 : public platform::Behaviour {
public:
    platform::GuiStyle username_style; // not applied to anything

    void awake() override;
    void onImmediateGui() override;

    static void describe(platform::TypeInfo<Menu1>& t) {}
};
