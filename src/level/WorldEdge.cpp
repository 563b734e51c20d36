/*
 * Checks the vehicle's position against the world box in each physics step and puts it back at
 * rest when it is outside. The pose it returns to is the spawn point's, or the one start()
 * recorded.
 */
#include "level/WorldEdge.h"

#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/WheelContact.h"

#include <cmath>
#include <cstdio>

using namespace platform;

void WorldEdge::describe(TypeInfo<WorldEdge>& t) {
    t.CC_FIELD(WorldEdge, vehicle)
        .CC_FIELD(WorldEdge, boundsMin)
        .CC_FIELD(WorldEdge, boundsMax)
        .CC_FIELD(WorldEdge, spawnPoint);
}

void WorldEdge::start() {
    if (Rigidbody* b = vehicle.get()) {
        startPosition_ = b->node().position();
        startRotation_ = b->node().rotation();
    }
}

// The limits themselves count as inside.
bool WorldEdge::inside(Vec3 p) const {
    // A non-finite position is outside too: put it back rather than let it spread.
    for (int i = 0; i < 3; ++i)
        if (!std::isfinite(p[i]) || p[i] < boundsMin[i] || p[i] > boundsMax[i]) return false;
    return true;
}

void WorldEdge::fixedUpdate() {
    Rigidbody* b = vehicle.get();
    if (!b || !b->object()->activeInHierarchy()) return;
    const Vec3 p = b->node().position();
    if (inside(p)) return;
    const Node* spawn = spawnPoint.get();
    const Vec3 to = spawn ? spawn->position() : startPosition_;
    const Quat turn = spawn ? spawn->rotation() : startRotation_;
    // Both speeds are cleared, or the vehicle would carry its fall or spin on from the start.
    b->setVelocity({0, 0, 0});
    b->setAngularVelocity({0, 0, 0});
    b->moveTo(to, turn);
    // The wheels keep a speed of their own, which stopping the body does not clear.
    for (WheelContact* w : b->object()->getComponentsInChildren<WheelContact>(true))
        w->setRpm(0);
    ++respawns;
    char line[160];
    // `p` was read before the move, so the line tells where the vehicle got out.
    std::snprintf(line, sizeof line, "%s left the world at (%.1f, %.1f, %.1f): back to the start",
                  b->object()->name().c_str(), p.x, p.y, p.z);
    Log::info(line);
}
