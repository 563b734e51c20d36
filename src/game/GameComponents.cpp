#include "game/GameComponents.h"

#include "game/Placeholder.h"
#include "platform/core/Engine.h"
#include "platform/core/TypeInfo.h"
#include "vehicle/VehicleComponents.h"

void registerGameComponents(platform::Engine& engine) {
    engine.types().add<Spinner>("Spinner");
    registerVehicleComponents(engine.types());
}
