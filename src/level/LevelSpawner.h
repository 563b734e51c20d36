#pragma once

#include "platform/core/Routine.h"
#include "platform/core/SceneObject.h"
#include "platform/core/TypeInfo.h"

// A debug overlay with two buttons that put the vehicle back on a spawn point. Its buttons are
// drawn only when the game runs with --debug, so players never see them.
class LevelSpawner : public platform::Behaviour {
public:
    platform::Ref<platform::Node> spawnPointRoad, spawnPointHill;
    platform::Ref<platform::Node> playerCar; // moved; the rigid body on its object is used too

    // Set from the game's --debug flag.
    static inline bool showButtons = false;
    // How long the rotation stays frozen after a respawn, game seconds.
    static constexpr float kFreezeSeconds = 0.5f;

    void onImmediateGui() override;
    // What the two buttons do.
    void RespawnRoad() { respawn(spawnPointRoad.get(), false); }
    void RespawnHill() { respawn(spawnPointHill.get(), true); }

    static void describe(platform::TypeInfo<LevelSpawner>& t);

private:
    void respawn(platform::Node* target, bool uprightFirst);
    platform::Routine ResetRotation();
};
