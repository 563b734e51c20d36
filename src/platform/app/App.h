#pragma once

#include "platform/app/CommandLine.h"

#include <functional>
#include <string>
#include <vector>

namespace platform {

class Engine;

struct AppHooks {
    // Registers the game's component types.
    std::function<void(Engine&)> registerComponents;
    // The game's own command-line flags: parsed and listed in --help like the engine's, with
    // no meaning to the engine.
    std::vector<GameFlag> flags;
    // Runs after registerComponents and before the first scene loads, with the game flags
    // given (in command-line order). Returns "" or an error text, which ends the run with
    // exit code 2.
    std::function<std::string(Engine&, const std::vector<GameFlagValue>&)> readFlags;
};

// The whole program: command line, engine, host, the loop, and what is printed at exit.
// Returns the process exit code (2 for bad arguments or data).
int runApp(int argc, char** argv, const AppHooks& hooks);

} // namespace platform
