#pragma once

#include <functional>
#include <memory>
#include <string>

namespace platform {

class Engine;
class Host;
struct AppOptions;

struct AppHooks {
    // Installs the engine's modules and the game into an engine whose scenes, layers and saved
    // progress are set, and makes the host; null with the error set when that fails. Unset:
    // the engine's standard modules alone (installPlatform).
    std::function<std::unique_ptr<Host>(Engine&, const AppOptions&, std::string& error)> install;
};

// The whole program: command line, engine, host, the loop, and what is printed at exit.
// Returns the process exit code (2 for bad arguments or data).
int runApp(int argc, char** argv, const AppHooks& hooks);

} // namespace platform
