/*
 * Applies the vehicle chosen in VehicleSel when the scene loads, by switching on the matching one
 * of five player objects already in the scene and switching off the rest.
 */
#include "level/InstantiatePlayer.h"

#include "frontend/VehicleSel.h"
#include "platform/core/Log.h"

using namespace platform;

void InstantiatePlayer::describe(TypeInfo<InstantiatePlayer>& t) {
    t.CC_FIELD(InstantiatePlayer, Player1)
        .CC_FIELD(InstantiatePlayer, Player2)
        .CC_FIELD(InstantiatePlayer, Player3)
        .CC_FIELD(InstantiatePlayer, Player4)
        .CC_FIELD(InstantiatePlayer, Player5);
}

void InstantiatePlayer::onSceneLoad() {
    const int chosen = VehicleSel::CurrentVehicle;
    if (chosen < 1 || chosen > 5) return; // no choice made: the scene's own activation stands
    const Ref<SceneObject>* players[] = {&Player1, &Player2, &Player3, &Player4, &Player5};
    for (int i = 0; i < 5; ++i) {
        SceneObject* p = players[i]->get();
        if (!p) {
            Log::error(object()->path() + ": InstantiatePlayer has no Player" +
                       std::to_string(i + 1));
            continue;
        }
        // Vehicles count from 1 and the array from 0: a choice of 3 activates index 2 alone. A
        // missing player is logged and passed over, so the others are still set.
        p->setActive(i + 1 == chosen);
    }
}
