#include "game/GameFlags.h"

#include "level/LevelSpawner.h"

std::vector<platform::GameFlag> gameFlags() {
    return {
        {"--debug", "show the debug overlays (respawn buttons in levels)", ""},
    };
}

std::string readGameFlags(platform::Engine& engine,
                          const std::vector<platform::GameFlagValue>& given) {
    for (const platform::GameFlagValue& f : given) {
        if (f.name == "--debug") LevelSpawner::showButtons = true;
    }
    return "";
}
