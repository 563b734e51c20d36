#pragma once

#include "platform/core/Component.h"
#include "platform/core/TypeInfo.h"

namespace platform {

enum class LightType { Directional, Point, Spot };

// The sun (directional, casts the shadow map) or a lamp. Lamps beyond the eight nearest the
// camera are left out. Switch on and off with setEnabled.
class Light : public Behaviour {
public:
    LightType type = LightType::Point;
    Color color{1, 1, 1, 1};
    float intensity = 1;
    float range = 10;     // metres, lamps
    float spotAngle = 40; // degrees, full cone
    bool shadows = true;  // the sun only

    static void describe(TypeInfo<Light>& t);
    void onEnable() override;
    void onDisable() override;
};

} // namespace platform

CC_ENUM(platform::LightType, {"Directional", platform::LightType::Directional},
        {"Point", platform::LightType::Point}, {"Spot", platform::LightType::Spot})
