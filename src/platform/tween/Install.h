#pragma once

namespace platform {

class Engine;

// Adds the tween module (tweens run after lateUpdate).
void installTweens(Engine& engine);

} // namespace platform
