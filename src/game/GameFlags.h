#pragma once

#include "platform/app/CommandLine.h"

#include <string>
#include <vector>

namespace platform {
class Engine;
}

// The game's own command-line flags, declared to the engine through AppHooks.
std::vector<platform::GameFlag> gameFlags();
// Applies the flags given; "" or an error text.
std::string readGameFlags(platform::Engine& engine,
                          const std::vector<platform::GameFlagValue>& given);
