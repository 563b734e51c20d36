#include "platform/input/KeyBinding.h"

#include "platform/core/Engine.h"
#include "platform/input/Input.h"

namespace platform {

void KeyBinding::onEnable() {
    if (auto* in = engine().module<Input>()) in->keyBindings.add(this);
}

void KeyBinding::onDisable() {
    if (down) return; // the UI lets go of it when its key lifts
    if (auto* in = engine().module<Input>()) in->keyBindings.remove(this);
}

} // namespace platform
