#pragma once

namespace platform {
class Engine;
class TypeRegistry;
} // namespace platform

void registerFrontendComponents(platform::TypeRegistry& registry);

// The front end's share of start-up: its pictures, and the stored sound choice applied before
// the first scene makes a sound.
void installFrontend(platform::Engine& engine);
