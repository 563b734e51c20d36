/*
 * Declares the game's command-line flags and turns those given into engine modules, in the order
 * given, stopping with an error at the first unknown layout state.
 */
#include "game/GameFlags.h"

#include "game/AutopilotModule.h"
#include "game/LayoutStates.h"
#include "level/LevelSpawner.h"
#include "platform/core/Engine.h"

std::vector<platform::GameFlag> gameFlags() {
    return {
        {"--autopilot", "ride levels by themselves (through the on-screen buttons)", ""},
        {"--debug", "show the debug overlays (respawn buttons in levels)", ""},
        {"--layout-state",
         "show a panel or advertisement after 10 frames (play, left-handed, "
         "pause, complete, failed, price, banners, interstitial)",
         "NAME"},
    };
}

std::string readGameFlags(platform::Engine& engine,
                          const std::vector<platform::GameFlagValue>& given) {
    for (const platform::GameFlagValue& f : given) {
        // A flag given twice still adds its module once.
        if (f.name == "--debug" && !engine.module<DebugOverlays>())
            engine.addModule<DebugOverlays>();
        if (f.name == "--layout-state") {
            const LayoutState* state = findLayoutState(f.value);
            // The table's first entry has an empty name, so an empty value is found and has to be
            // refused here. Flags handled before the error stay applied.
            if (!state || f.value.empty()) return "unknown layout state '" + f.value + "'";
            installLayoutState(engine, *state);
        }
        if (f.name == "--autopilot" && !engine.module<AutopilotModule>())
            engine.addModule<AutopilotModule>();
    }
    return "";
}
