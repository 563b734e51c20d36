#pragma once

#include "platform/anim/Animator.h"
#include "platform/core/SceneObject.h"
#include "platform/core/TypeInfo.h"

// One bird of a flock: bobs on three axes at its own phase speeds and, each time its animator
// enters a state tagged "NewAnim", picks the next animation number into "AnimNum".
class Bird : public platform::Behaviour {
public:
    int animCount = 0;                                    // highest animation number to pick
    float speedX = 0, speedY = 0, speedZ = 0;             // phase speeds, degrees per second
    float amplitudeX = 0, amplitudeY = 0, amplitudeZ = 0; // bobbing, metres
    platform::Ref<platform::Animator> anim;
    bool canChangeAnim = false;
    float angleX = 0, angleY = 0, angleZ = 0; // current phases, degrees
    platform::Vec3 lastPosition{0, 0, 0};     // the offset applied last

    void start() override;
    void onAnimatorMove() override;

    static void describe(platform::TypeInfo<Bird>& t);

private:
    platform::Vec3 offset() const;
};
