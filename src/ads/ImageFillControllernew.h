#pragma once

#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"
#include "platform/core/TypeInfo.h"
#include "platform/ui/Image.h"

// The start-up progress fill: fills its image over `fillingTime` seconds of game time each time
// it is enabled, then switches its object off and asks for the app-open advertisement.
class ImageFillControllernew : public platform::Behaviour {
public:
    platform::Ref<platform::Image> fillImage; // scene
    float targetFillValue = 1;
    float fillingTime = 2; // s; 0 or less completes on the first frame

    static void describe(platform::TypeInfo<ImageFillControllernew>& t);
    void awake() override;
    void onEnable() override;
    void update() override;

    bool filling() const { return isFilling; }

private:
    float initialFillValue = 0;
    double fillStartTime = 0; // s of game time
    bool isFilling = false;
};
