#pragma once

#include "platform/core/Component.h"
#include "platform/core/FieldCodec.h"
#include "platform/core/TypeInfo.h"

#include <glm/mat3x3.hpp>

namespace platform {

// How a canvas fits its reference layout to the screen.
enum class ScreenMatch {
    MatchWidthOrHeight, // a blend of the width and height ratios (matchWidthOrHeight)
    Expand,             // the whole reference area stays on screen (the smaller ratio)
};

// Root of a screen-space UI. Lays a reference layout (1280 x 720 by default) over the safe part
// of the screen (the screen less any display cut-out), scaled from the ratios of the two sizes.
class Canvas : public Behaviour {
public:
    // Canvases from this sort order up are layers over the game (advertisements): what they
    // cover is theirs to cover.
    static constexpr int kOverlaySortOrder = 30000;
    Vec2 referenceResolution{1280, 720};
    ScreenMatch screenMatch = ScreenMatch::MatchWidthOrHeight;
    float matchWidthOrHeight = 0.5f; // 0: follow width, 1: follow height
    int sortOrder = 0;               // higher draws later (on top)

    static void describe(TypeInfo<Canvas>& t) {
        t.CC_FIELD(Canvas, referenceResolution)
            .CC_FIELD(Canvas, screenMatch)
            .CC_FIELD(Canvas, matchWidthOrHeight)
            .CC_FIELD(Canvas, sortOrder);
    }
    // Screen pixels per reference pixel on a (safe) area of this size.
    float scaleFactor(Vec2 area) const;
    // The canvas's own frame: `m` maps reference pixels (y up, origin at the bottom-left of the
    // safe area) to screen pixels (origin top-left); `r` is the safe area in reference pixels.
    // Null canvas: one pixel per unit.
    static void frame(const Canvas* canvas, Vec2 screen, Vec4 safeInsets, glm::mat3& m, Rect& r);
    // The insets a canvas keeps out of: the cut-out, and for the game's own canvases (below
    // kOverlaySortOrder, or none) also what the layers over the game cover.
    static Vec4 insetsFor(const Canvas* canvas, const Engine& engine);

    // Joins and leaves the UI module's list of canvases to draw.
    void onEnable() override;
    void onDisable() override;
};

} // namespace platform

CC_ENUM(platform::ScreenMatch, {"MatchWidthOrHeight", platform::ScreenMatch::MatchWidthOrHeight},
        {"Expand", platform::ScreenMatch::Expand})
