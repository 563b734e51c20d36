#include "game/GameComponents.h"

#include "game/Placeholder.h"
#include "platform/core/Engine.h"
#include "platform/core/TypeInfo.h"

void registerGameComponents(platform::Engine& engine) {
    engine.types().add<Spinner>("Spinner");
}
