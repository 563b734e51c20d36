#pragma once

#include <memory>
#include <string>

namespace platform {
class Engine;
class Host;
struct AppOptions;
} // namespace platform

// The composition root: the engine's modules for these options, then everything of the game.
// Null with `error` set when no host (window) can be made.
std::unique_ptr<platform::Host>
installGame(platform::Engine& engine, const platform::AppOptions& options, std::string& error);

// The game's own part alone, for an engine whose modules are already installed (tests,
// benchmarks, fuzzers): its component types and its resources (synthesised clips such as
// "COINS" and "Button").
void addGame(platform::Engine& engine);
