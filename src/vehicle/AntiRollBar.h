#pragma once

#include "platform/core/SceneObject.h"
#include "platform/core/TypeInfo.h"
#include "platform/physics/WheelContact.h"

// Pushes one axle's wheels toward equal suspension travel, so the bicycle does not roll over.
class AntiRollBar : public platform::Behaviour {
public:
    platform::Ref<platform::WheelContact> WheelL, WheelR;
    float AntiRoll = 5000;

    void fixedUpdate() override;
    static void describe(platform::TypeInfo<AntiRollBar>& t) {
        t.CC_FIELD(AntiRollBar, WheelL)
            .CC_FIELD(AntiRollBar, WheelR)
            .CC_FIELD(AntiRollBar, AntiRoll);
    }
};
