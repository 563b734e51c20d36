#pragma once

#include "common/RideSettings.h"
#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"
#include "platform/core/TypeInfo.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

// The riding half of the settings screen: how to steer (three choices, the chosen one lit),
// the left-handed layout and the tilt calibration. Each choice is saved at once; the bicycle
// follows it from its next frame.
class RideOptions : public platform::Behaviour {
public:
    platform::Ref<platform::Image> ButtonsChoice, TiltChoice, WheelChoice; // scene
    platform::Ref<platform::Text> LeftHandText;                            // scene: "ON" or "OFF"
    platform::Ref<platform::Text> CalibrateNote; // scene: what the calibration button does
    platform::Color chosenColor{0.22f, 0.74f, 0.42f, 1};
    platform::Color otherColor{0.55f, 0.58f, 0.66f, 1};

    static constexpr const char* kCalibrateHint = "hold the phone as you like and tap";
    static constexpr const char* kCalibrated = "straight ahead is how you held it";

    void start() override;
    void SteerButtons();
    void SteerTilt();
    void SteerWheel();
    void SwitchLeftHanded();
    // The sideways tilt of this moment becomes the one that rides straight.
    void CalibrateTilt();

    static void describe(platform::TypeInfo<RideOptions>& t);

private:
    void choose(RideSettings::Steering s);
    void show();
};
