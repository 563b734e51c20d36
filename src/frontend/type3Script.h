#pragma once

#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"
#include "platform/core/TypeInfo.h"

// A menu decoration: an icon that pulses between 70 % and full size once a second, and two
// sparks that run opposite ways round a rectangle about this object, one lap every 3 s.
class type3Script : public platform::Behaviour {
public:
    platform::Ref<platform::SceneObject> type3Spark1, type3Spark2, MGIcon; // scene

    void start() override;
    void scaleIn();
    void scaleOut();
    void moveTo1();
    void moveTo2();
    void moveTo3();
    void moveTo4();

    static void describe(platform::TypeInfo<type3Script>& t);

private:
    float sparkMoveSpeed = 0; // s per long side of the lap
    float posX = 0, posY = 0; // world; the lap's reference point
    void moveBoth(bool alongX, float to1, float to2, float duration);
};
