/*
 * Fills a type registry with the component classes of a level, each under a text name that here
 * equals its class name. The registry gets the class as a template argument and the name as a
 * string, so the two are tied together only by these lines.
 */
#include "level/LevelComponents.h"

#include "common/RotateTyte.h"
#include "level/Bird.h"
#include "level/Collisions.h"
#include "level/Deliver.h"
#include "level/GameManager.h"
#include "level/InstantiatePlayer.h"
#include "level/LevelSpawner.h"
#include "level/Lf.h"
#include "level/RoadGraph.h"
#include "level/Rotate.h"
#include "level/ScrollingUVs.h"
#include "level/ShowWith.h"
#include "level/Swarm.h"
#include "level/SwarmCenter.h"
#include "level/TimeManager.h"
#include "level/Tree.h"
#include "level/WorldEdge.h"
#include "platform/core/TypeInfo.h"

// A new level component needs its own line here to enter `r`, and its header above, since `add` is
// instantiated with the class itself.
void registerLevelComponents(platform::TypeRegistry& r) {
    // Level play
    r.add<GameManager>("GameManager");
    r.add<Collisions>("Collisions");
    r.add<Deliver>("Deliver");
    r.add<TimeManager>("TimeManager");
    r.add<ShowWith>("ShowWith");
    // Level set-up and scenery
    r.add<InstantiatePlayer>("InstantiatePlayer");
    r.add<Rotate>("Rotate");
    r.add<RotateTyte>("RotateTyte");
    r.add<Tree>("Tree");
    r.add<Lf>("Lf");
    r.add<Bird>("Bird");
    r.add<Swarm>("Swarm");
    r.add<SwarmCenter>("SwarmCenter");
    r.add<ScrollingUVs>("ScrollingUVs");
    r.add<LevelSpawner>("LevelSpawner");
    r.add<RoadGraph>("RoadGraph");
    r.add<WorldEdge>("WorldEdge");
}
