/*
 * Scatters copies of the bird prefab as children of this object at start, then bobs the object,
 * and the birds with it, along a sine wave in each physics step.
 */
#include "level/Swarm.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/PortableMath.h"
#include "platform/scene/SceneManager.h"

#include <cmath>

using namespace platform;

void Swarm::describe(TypeInfo<Swarm>& t) {
    t.CC_FIELD(Swarm, bird)
        .CC_FIELD(Swarm, birdsCount)
        .CC_FIELD(Swarm, swarmRadius)
        .CC_FIELD(Swarm, birdsDistance)
        .CC_FIELD(Swarm, amplitude)
        .CC_FIELD(Swarm, speed)
        .CC_FIELD(Swarm, angle)
        .CC_FIELD(Swarm, lastPosition);
}

void Swarm::start() {
    Random& r = engine().random();
    angle = r.range(0.0f, 360.0f);
    // The height of the starting phase. fixedUpdate() works out the same height before it advances
    // the angle, so the first step moves nothing.
    lastPosition = {0, amplitude * pmath::sin(angle * kDeg2Rad), 0};
    if (birdsCount > 0 && !bird) {
        Log::error(object()->path() + ": Swarm has no bird to copy");
        return;
    }
    // A zero spacing would divide by zero; such a flock sits in one spot.
    const float cells = birdsDistance != 0 ? swarmRadius / birdsDistance : 0.0f;
    for (int i = 0; i < birdsCount; ++i) {
        // With swarmRadius 10 and birdsDistance 2, `cells` is 5 and each axis gets 0 to 10 m.
        const Vec3 offset =
            Vec3(r.range(0.0f, cells), r.range(0.0f, cells), r.range(0.0f, cells)) * birdsDistance;
        platform::SceneManager::of(engine()).instantiate(*bird.get(), node().position() + offset,
                                                         node().rotation(), object());
    }
}

void Swarm::fixedUpdate() {
    if (engine().nothingDrawn()) return; // the bobbing moves only birds, which are only drawn
    const Vec3 now{0, amplitude * pmath::sin(angle * kDeg2Rad), 0};
    // Only the change in height is applied: with amplitude 2, going from phase 0 to 30 degrees
    // moves the flock by 1.
    node().translate(now - lastPosition);
    lastPosition = now;
    angle += speed * engine().time().fixedDeltaTime;
}
