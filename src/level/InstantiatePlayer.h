#pragma once

#include "platform/core/SceneObject.h"
#include "platform/core/TypeInfo.h"

// Keeps exactly one of the level's five vehicle objects active: the one the vehicle screen
// chose. It decides while the scene is being loaded, before any component wakes, so a
// vehicle switched off here never starts its controller or claims CarControllerV2::insctance.
class InstantiatePlayer : public platform::Behaviour {
public:
    platform::Ref<platform::SceneObject> Player1, Player2, Player3, Player4, Player5;

    void onSceneLoad() override;

    static void describe(platform::TypeInfo<InstantiatePlayer>& t);
};
