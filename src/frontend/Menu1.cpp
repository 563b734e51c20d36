/*
 * Logs once on waking, then draws five buttons on every GUI pass; the first button's result is
 * tested and loads a scene, the others' results are dropped.
 */
#include "frontend/Menu1.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/scene/SceneManager.h"

void Menu1::awake() {
    platform::Log::info("this");
}

void Menu1::onImmediateGui() {
    using platform::Gui;
    if (Gui::button({400, 470, 200, 100}, "Go Store")) engine().scenes().loadScene("store");
    Gui::button({200, 600, 200, 100}, "Whatsapp");
    Gui::button({10, 600, 150, 100}, "Twitter");
    Gui::button({10, 700, 150, 100}, "FB Messenger");
    Gui::button({100, 200, 200, 100}, "FB Share");
}
