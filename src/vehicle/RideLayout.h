#pragma once

#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"
#include "platform/core/TypeInfo.h"
#include "platform/ui/ScreenRect.h"

#include <vector>

// Puts the ride controls where the player's hands are: right-handed (the scene's own places)
// or left-handed, where the steering and the pedals swap sides. Each listed element has its
// left-handed anchor (also its pivot) and position in the scene, laid out by the generator, so
// the arrows keep left before right. It follows the setting from the next frame.
class RideLayout : public platform::Behaviour {
public:
    std::vector<platform::Ref<platform::ScreenRect>> elements; // scene
    std::vector<platform::Vec2> leftHandedAnchors;             // scene, one per element
    std::vector<platform::Vec2> leftHandedPositions;           // scene, one per element
    bool leftHanded = false;                                   // the layout shown

    void awake() override;
    void start() override;
    void update() override;
    void show(bool left);

    static void describe(platform::TypeInfo<RideLayout>& t);

private:
    struct Place {
        platform::Vec2 anchor, pivot, position;
    };
    std::vector<Place> right_; // the scene's own places, kept to come back to
};
