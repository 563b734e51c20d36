/*
 * Adds the game's component types to the engine's type registry by name, two directly and the rest
 * through each area's own register function, and installs the front end after its types.
 */
#include "game/GameComponents.h"

#include "ads/AdsComponents.h"
#include "frontend/FrontendComponents.h"
#include "game/Autopilot.h"
#include "game/Placeholder.h"
#include "level/LevelComponents.h"
#include "platform/core/Engine.h"
#include "platform/core/TypeInfo.h"
#include "vehicle/VehicleComponents.h"

void registerGameComponents(platform::Engine& engine) {
    engine.types().add<Spinner>("Spinner");
    engine.types().add<Autopilot>("Autopilot");
    registerVehicleComponents(engine.types());
    registerLevelComponents(engine.types());
    registerFrontendComponents(engine.types());
    installFrontend(engine);
    registerAdsComponents(engine.types());
}
