#pragma once

#include <functional>

namespace platform {

class Engine;
struct AppOptions;

struct AppHooks {
    // Registers the game's component types.
    std::function<void(Engine&)> registerComponents;
};

// The whole program: command line, engine, host, the loop, and what is printed at exit.
// Returns the process exit code (2 for bad arguments or data).
int runApp(int argc, char** argv, const AppHooks& hooks);

} // namespace platform
