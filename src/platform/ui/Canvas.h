#pragma once

#include "platform/core/Component.h"
#include "platform/core/TypeInfo.h"

namespace platform {

// Root of a screen-space UI. Lays a reference layout (1280 x 720 by default) over the real
// screen, scaled by a blend of the width and height ratios.
class Canvas : public Behaviour {
public:
    Vec2 referenceResolution{1280, 720};
    float matchWidthOrHeight = 0.5f; // 0: follow width, 1: follow height
    int sortOrder = 0;               // higher draws later (on top)

    static void describe(TypeInfo<Canvas>& t) {
        t.CC_FIELD(Canvas, referenceResolution)
            .CC_FIELD(Canvas, matchWidthOrHeight)
            .CC_FIELD(Canvas, sortOrder);
    }
    // Screen pixels per reference pixel on a screen of this size.
    float scaleFactor(Vec2 screen) const;

    // Joins and leaves the UI module's list of canvases to draw.
    void onEnable() override;
    void onDisable() override;
};

} // namespace platform
