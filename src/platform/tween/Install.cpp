/*
 * Registers TweenModule with the engine, where the tween functions look it up.
 */
#include "platform/tween/Install.h"

#include "platform/core/Engine.h"
#include "platform/tween/TweenModule.h"

namespace platform {

void installTweens(Engine& engine) {
    engine.addModule<TweenModule>();
}

} // namespace platform
