#pragma once

namespace platform {
class Engine;
}

// Registers every component type of the game (level, vehicle, front end, ads).
void registerGameComponents(platform::Engine& engine);
