#pragma once

#include "platform/core/Module.h"
#include "platform/core/Routine.h"
#include "platform/core/SceneObject.h"
#include "platform/core/TypeInfo.h"

// Added to an engine by the game's --debug flag: its level's debug overlays are drawn. A module
// with no hooks, so it lives and dies with its engine and no other engine sees it.
class DebugOverlays : public platform::Module {};

// A debug overlay with two buttons that put the vehicle back on a spawn point. Its buttons are
// drawn only when the engine has DebugOverlays (the game's --debug), so players never see them.
class LevelSpawner : public platform::Behaviour {
public:
    platform::Ref<platform::Node> spawnPointRoad, spawnPointHill;
    platform::Ref<platform::Node> playerCar; // moved; the rigid body on its object is used too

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
