/*
 * Gives each loaded scene that has a road graph of its own a fresh autopilot, and other scenes
 * none.
 */
#include "game/AutopilotModule.h"

#include "level/RoadGraph.h"

using namespace platform;

void AutopilotModule::sceneLoaded(Engine& engine) {
    pilot_.reset();
    bool roads = false;
    for (const auto& o : engine.objects())
        roads = roads || (o->getComponent<RoadGraph>() && !o->survives());
    if (!roads) return;
    SceneObject* o = engine.createObject("Autopilot");
    pilot_ = o->addComponent<Autopilot>();
}
