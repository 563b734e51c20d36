/*
 * Registers the KeyBinding type with the engine, then adds the Input module and returns the
 * engine's reference to it.
 */
#include "platform/input/Install.h"

#include "platform/core/Engine.h"
#include "platform/core/TypeInfo.h"
#include "platform/input/Input.h"
#include "platform/input/KeyBinding.h"

namespace platform {

Input& installInput(Engine& engine) {
    engine.types().add<KeyBinding>("KeyBinding");
    return engine.addModule<Input>();
}

} // namespace platform
