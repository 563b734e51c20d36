#pragma once

#include "platform/core/Component.h"
#include "platform/core/Node.h"
#include "platform/core/TypeInfo.h"

namespace platform {

// Keeps `target` in view from behind and above, easing toward the wanted place.
class FollowCamera : public Behaviour {
public:
    Ref<Node> target;
    float distance = 6;        // metres behind
    float height = 2.5f;       // metres above
    float lookHeight = 1;      // aim point above the target
    float positionDamping = 5; // 1/s
    float rotationDamping = 6; // 1/s
    // However the view eases, it never points further than this from the target (degrees), so
    // the target stays near the middle of the screen even in a fast turn.
    float maxAimOffset = 3;

    static void describe(TypeInfo<FollowCamera>& t);
    void start() override;
    void lateUpdate() override;
    // Jumps to the wanted pose at once (after a respawn).
    void snap();

private:
    void follow(float positionBlend, float rotationBlend);
};

} // namespace platform
