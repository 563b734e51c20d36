#pragma once

namespace platform {

class Engine;

// Adds clip players and animation controllers, and their loaders for assets/anim/clips and
// assets/anim/controllers.
void installAnimation(Engine& engine);

} // namespace platform
