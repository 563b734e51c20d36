#include "game/GameFlags.h"

#include "game/AutopilotModule.h"
#include "level/LevelSpawner.h"
#include "platform/core/Engine.h"

std::vector<platform::GameFlag> gameFlags() {
    return {
        {"--autopilot", "ride levels by themselves (through the on-screen buttons)", ""},
        {"--debug", "show the debug overlays (respawn buttons in levels)", ""},
    };
}

std::string readGameFlags(platform::Engine& engine,
                          const std::vector<platform::GameFlagValue>& given) {
    for (const platform::GameFlagValue& f : given) {
        if (f.name == "--debug" && !engine.module<DebugOverlays>())
            engine.addModule<DebugOverlays>();
        if (f.name == "--autopilot" && !engine.module<AutopilotModule>())
            engine.addModule<AutopilotModule>();
    }
    return "";
}
