#pragma once

#include "platform/core/Component.h"
#include "platform/core/Node.h"
#include "platform/core/TypeInfo.h"
#include "platform/physics/Rigidbody.h"

// Keeps the ridden vehicle inside the world: walls at the ground's edges stop it, and this puts
// it back at its start (upright, at rest, wheels stopped) when it still gets out of the box
// `boundsMin`..`boundsMax` (world metres): over a wall, off a ramp, through the floor.
class WorldEdge : public platform::Behaviour {
public:
    platform::Ref<platform::Rigidbody> vehicle;
    platform::Vec3 boundsMin{-1000, -20, -1000};
    platform::Vec3 boundsMax{1000, 200, 1000};
    platform::Ref<platform::Node> spawnPoint; // none: where the vehicle stood at start
    int respawns = 0;                         // how often it was put back

    static void describe(platform::TypeInfo<WorldEdge>& t);
    void start() override;
    void fixedUpdate() override;
    bool inside(platform::Vec3 p) const;

private:
    platform::Vec3 startPosition_{0};
    platform::Quat startRotation_{1, 0, 0, 0};
};
