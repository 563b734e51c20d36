#pragma once

#include "platform/app/CommandLine.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform {

class Engine;
class Host;

struct AppHooks {
    // The program's names (window title, command): the engine has none of its own.
    AppIdentity identity;
    // Installs the engine's modules and the game into an engine whose scenes, layers and saved
    // progress are set, and makes the host; null with the error set when that fails. Unset:
    // the engine's standard modules alone (installPlatform).
    std::function<std::unique_ptr<Host>(Engine&, const AppOptions&, std::string& error)> install;
    // The game's own command-line flags: parsed and listed in --help like the engine's, with
    // no meaning to the engine.
    std::vector<GameFlag> flags;
    // Runs before install (a module it adds comes first in the frame) and before the first
    // scene loads, with the game flags given (in command-line order). Returns "" or an error
    // text, which ends the run with exit code 2.
    std::function<std::string(Engine&, const std::vector<GameFlagValue>&)> readFlags;
};

// The whole program: command line, engine, host, the loop, and what is printed at exit.
// Returns the process exit code (2 for bad arguments or data).
int runApp(int argc, char** argv, const AppHooks& hooks);

} // namespace platform
