/*
 * Connects the front end to the engine in two separate steps. One enters each component class in
 * the type registry under a string name; the other adds a module that applies the stored sound
 * choice and then registers the menu pictures as engine resources.
 */
#include "frontend/FrontendComponents.h"

#include "frontend/FrontendSprites.h"
#include "frontend/GSConfig.h"
#include "frontend/LevelSelection.h"
#include "frontend/Loading.h"
#include "frontend/MainMenu.h"
#include "frontend/Menu1.h"
#include "frontend/RideOptions.h"
#include "frontend/SettingSlider.h"
#include "frontend/Settings.h"
#include "frontend/SoundOnOff.h"
#include "frontend/Store.h"
#include "frontend/StoreReward.h"
#include "frontend/VehicleSel.h"
#include "frontend/loadRotater.h"
#include "frontend/type1Script.h"
#include "frontend/type2script.h"
#include "frontend/type3Script.h"
#include "frontend/type4Script.h"
#include "platform/core/Engine.h"
#include "platform/core/Module.h"
#include "platform/core/TypeInfo.h"

// Each string repeats its class name exactly, letter case included: type2script has a small s
// where its three siblings have a capital one. Renaming a class does not change its string.
void registerFrontendComponents(platform::TypeRegistry& r) {
    r.add<GSConfig>("GSConfig");
    r.add<MainMenu>("MainMenu");
    r.add<Settings>("Settings");
    r.add<Store>("Store");
    r.add<StoreReward>("StoreReward");
    r.add<Loading>("Loading");
    r.add<loadRotater>("loadRotater");
    r.add<Menu1>("Menu1");
    r.add<VehicleSel>("VehicleSel");
    r.add<LevelSelection>("LevelSelection");
    r.add<SoundOnOff>("SoundOnOff");
    r.add<SettingSlider>("SettingSlider");
    r.add<RideOptions>("RideOptions");
    r.add<type1Script>("type1Script");
    r.add<type2script>("type2script");
    r.add<type3Script>("type3Script");
    r.add<type4Script>("type4Script");
}

namespace {

// Applies the stored sound choice once, just before the first scene's objects wake: sound
// components may start playing in their first callbacks.
class SoundAtLaunch : public platform::Module {
public:
    void sceneWillUnload(platform::Engine& engine) override {
        if (done_) return;
        // The hook can run again at later scene changes, so the flag limits the work to the first
        // call and a sound choice made during play is not applied over from here.
        done_ = true;
        SoundOnOff::ApplyStoredSound(engine);
    }

private:
    bool done_ = false;
};

} // namespace

// The module has to be in place before the first scene change, or the stored choice would miss the
// first scene's sounds.
void installFrontend(platform::Engine& engine) {
    engine.addModule<SoundAtLaunch>();
    registerFrontendSprites(engine);
}
