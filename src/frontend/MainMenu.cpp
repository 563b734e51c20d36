/*
 * Handlers for the title menu's buttons: three play the click and load a scene, and the fourth
 * opens a web page instead. Play alone goes by way of an intermediate scene.
 */
#include "frontend/MainMenu.h"

#include "common/StoreLinks.h"
#include "frontend/FrontendCommon.h"
#include "frontend/Loading.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/scene/SceneManager.h"

void MainMenu::awake() {
    // The time scale is set on the engine and not on this scene, so it has to be put back here.
    engine().setTimeScale(1);
}

void MainMenu::PlayBtn() {
    frontend::PlayClickSound(engine());
    // Set before the load is asked for, so the target is in place when "Loading" runs.
    Loading::LevelToGo = "VehicleSel";
    engine().scenes().loadScene("Loading");
}

void MainMenu::SettingBtn() {
    frontend::PlayClickSound(engine());
    engine().scenes().loadScene("Settings");
}

void MainMenu::StoreBtn() {
    frontend::PlayClickSound(engine());
    engine().scenes().loadScene("Store");
}

void MainMenu::MoreGames() {
    platform::Log::info("MG");
    engine().openUrl(StoreLinks::DeveloperPage);
}

void MainMenu::describe(platform::TypeInfo<MainMenu>& t) {
    t.CC_FIELD(MainMenu, PlayButton)
        .CC_FIELD(MainMenu, mGames)
        .CC_FIELD(MainMenu, Settings)
        .CC_FIELD(MainMenu, Store)
        .CC_FIELD(MainMenu, Title)
        .CC_METHOD(MainMenu, PlayBtn)
        .CC_METHOD(MainMenu, SettingBtn)
        .CC_METHOD(MainMenu, StoreBtn)
        .CC_METHOD(MainMenu, MoreGames);
}
