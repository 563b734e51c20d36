/*
 * Declares the vehicle registration call, with TypeRegistry only forward-declared.
 */
#pragma once

namespace platform {
class TypeRegistry;
}

void registerVehicleComponents(platform::TypeRegistry& registry);
