#pragma once

#include "platform/core/SceneObject.h"

// The bicycle carousel. The level's vehicle choice reads CurrentVehicle (0 until the screen
// has opened once in this process).
class VehicleSel : public platform::Behaviour {
public:
    static inline int CurrentVehicle = 0;
};
