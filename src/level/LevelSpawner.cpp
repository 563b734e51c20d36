/*
 * Offers two debug buttons that put the car on the road or the hill spawn point. A press runs
 * respawn(), which stops the car, freezes its rotation and moves it, then starts ResetRotation()
 * to lift the freeze after kFreezeSeconds.
 */
#include "level/LevelSpawner.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/physics/Rigidbody.h"
#include "platform/ui/Gui.h"

using namespace platform;

void LevelSpawner::describe(TypeInfo<LevelSpawner>& t) {
    t.CC_FIELD(LevelSpawner, spawnPointRoad)
        .CC_FIELD(LevelSpawner, spawnPointHill)
        .CC_FIELD(LevelSpawner, playerCar);
}

void LevelSpawner::onImmediateGui() {
    if (!engine().module<DebugOverlays>()) return;
    if (Gui::layoutButton("Respawn Road")) RespawnRoad();
    if (Gui::layoutButton("Respawn Hill")) RespawnHill();
}

void LevelSpawner::respawn(Node* target, bool uprightFirst) {
    Node* car = playerCar.get();
    if (!car || !target) {
        Log::error(object()->path() + ": LevelSpawner needs playerCar and both spawn points");
        return;
    }
    Rigidbody* body = car->object()->getComponent<Rigidbody>();
    if (body) {
        body->setVelocity({0, 0, 0});
        body->setFreezeRotation(true);
        // Quat(1, 0, 0, 0) is the identity rotation, so the car is levelled where it stands before
        // it goes to the target.
        if (uprightFirst) body->moveTo(car->position(), Quat(1, 0, 0, 0));
        body->moveTo(target->position(), target->rotation());
    } else {
        car->setPositionAndRotation(target->position(), target->rotation());
    }
    engine().startRoutine(*this, ResetRotation());
}

// Car and body are looked up again after the wait, since either may be gone by then.
Routine LevelSpawner::ResetRotation() {
    co_await WaitSeconds{kFreezeSeconds};
    if (Node* car = playerCar.get())
        if (auto* body = car->object()->getComponent<Rigidbody>()) body->setFreezeRotation(false);
}
