/*
 * Adds the vehicle component types to the registry, each under a string equal to its class name; a
 * further component needs its header and its own add line here to be registered by this call.
 */
#include "vehicle/VehicleComponents.h"

#include "vehicle/AntiRollBar.h"
#include "vehicle/CarControllerV2.h"
#include "vehicle/HoldButton.h"
#include "vehicle/RideLayout.h"
#include "vehicle/WheelPairFollower.h"
#include "vehicle/WheelSetup.h"

void registerVehicleComponents(platform::TypeRegistry& r) {
    r.add<CarControllerV2>("CarControllerV2");
    r.add<HoldButton>("HoldButton");
    r.add<RideLayout>("RideLayout");
    r.add<AntiRollBar>("AntiRollBar");
    r.add<SetWheelContactSettings>("SetWheelContactSettings");
    r.add<ColliderFriction>("ColliderFriction");
    r.add<NewWheelPosition>("NewWheelPosition");
    r.add<WheelPairFollower>("WheelPairFollower");
}
