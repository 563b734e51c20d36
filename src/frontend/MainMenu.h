#pragma once

#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"
#include "platform/core/TypeInfo.h"
#include "platform/ui/Image.h"

// The title menu. Its buttons reach it through their bindings; the images are only there for
// the scene to name.
class MainMenu : public platform::Behaviour {
public:
    platform::Ref<platform::Image> PlayButton, mGames, Settings, Store, Title; // scene

    // A pause left over from a level never reaches the menus.
    void awake() override;
    void PlayBtn();    // through "Loading" to "VehicleSel"
    void SettingBtn(); // to "Settings"
    void StoreBtn();   // to "Store"
    void MoreGames();  // opens the developer page

    static void describe(platform::TypeInfo<MainMenu>& t);
};
