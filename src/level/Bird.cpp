/*
 * Adds a sine bobbing to the bird's node as differences between successive offsets, so it sits on
 * top of whatever else moves the node. start() picks random phases; onAnimatorMove() then handles
 * the animation choice first and the movement second.
 */
#include "level/Bird.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/PortableMath.h"

#include <cmath>

using namespace platform;

void Bird::describe(TypeInfo<Bird>& t) {
    t.CC_FIELD(Bird, animCount)
        .CC_FIELD(Bird, speedX)
        .CC_FIELD(Bird, speedY)
        .CC_FIELD(Bird, speedZ)
        .CC_FIELD(Bird, amplitudeX)
        .CC_FIELD(Bird, amplitudeY)
        .CC_FIELD(Bird, amplitudeZ)
        .CC_FIELD(Bird, anim)
        .CC_FIELD(Bird, canChangeAnim)
        .CC_FIELD(Bird, angleX)
        .CC_FIELD(Bird, angleY)
        .CC_FIELD(Bird, angleZ)
        .CC_FIELD(Bird, lastPosition);
}

Vec3 Bird::offset() const {
    return {amplitudeX * pmath::sin(angleX * kDeg2Rad), amplitudeY * pmath::sin(angleY * kDeg2Rad),
            amplitudeZ * pmath::sin(angleZ * kDeg2Rad)};
}

void Bird::start() {
    anim = getComponent<Animator>();
    Random& r = engine().random();
    angleX = static_cast<float>(r.range(0, 360));
    angleY = static_cast<float>(r.range(0, 360));
    angleZ = static_cast<float>(r.range(0, 360));
    // Makes the first difference zero; otherwise the bird would jump by its starting offset.
    lastPosition = offset();
}

void Bird::onAnimatorMove() {
    if (Animator* a = anim.get()) {
        // Leaving the tagged state re-arms the choice, and making one disarms it, so a stay of
        // many frames draws one number.
        if (!a->isTag("NewAnim")) {
            canChangeAnim = true;
        } else if (canChangeAnim) {
            const int n = engine().random().range(0, animCount + 1);
            a->setInteger("AnimNum", n);
            canChangeAnim = false;
            Log::info("Bird anim: " + std::to_string(n));
        }
    }
    // The phases stop along with the node, so bobbing resumes where it left off.
    if (engine().nothingDrawn()) return; // the bobbing moves only what is drawn
    const Vec3 now = offset();
    node().translate(now - lastPosition);
    lastPosition = now;
    const float dt = engine().time().deltaTime;
    angleX += speedX * dt;
    angleY += speedY * dt;
    angleZ += speedZ * dt;
}
