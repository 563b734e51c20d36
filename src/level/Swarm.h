#pragma once

#include "platform/core/SceneObject.h"
#include "platform/core/TypeInfo.h"
#include "platform/scene/Prefab.h"

// A flock: copies its bird template into a loose cloud of children at start, then bobs the
// whole cloud up and down every physics step.
class Swarm : public platform::Behaviour {
public:
    platform::Asset<platform::Prefab> bird;
    int birdsCount = 0;
    float swarmRadius = 0;   // metres
    float birdsDistance = 1; // spacing unit of the random offsets, metres
    float amplitude = 0;     // bobbing height, metres
    float speed = 0;         // bobbing phase speed, degrees per second
    float angle = 0;         // current phase, degrees
    platform::Vec3 lastPosition{0, 0, 0};

    void start() override;
    void fixedUpdate() override;

    static void describe(platform::TypeInfo<Swarm>& t);
};
