/*
 * Fits a canvas to the screen: the insets from insetsFor are meant for frame, which shrinks the
 * screen by them and scales what is left through scaleFactor.
 */
#include "platform/ui/Canvas.h"

#include "platform/core/Engine.h"
#include "platform/ui/UiModule.h"

#include <algorithm>
#include <cmath>

namespace platform {

float Canvas::scaleFactor(Vec2 area) const {
    if (referenceResolution.x <= 0 || referenceResolution.y <= 0 || area.x <= 0 || area.y <= 0)
        return 1;
    const float rw = area.x / referenceResolution.x, rh = area.y / referenceResolution.y;
    if (screenMatch == ScreenMatch::Expand) return std::min(rw, rh);
    const float m = clamp01(matchWidthOrHeight);
    // Blending logarithms lets opposite ratios cancel: rw = 2 and rh = 0.5 with m = 0.5 give 2^0 =
    // 1, where a plain average gives 1.25.
    return std::exp2(std::log2(rw) * (1 - m) + std::log2(rh) * m);
}

void Canvas::frame(const Canvas* canvas, Vec2 screen, Vec4 insets, glm::mat3& m, Rect& r) {
    // At least one pixel each way, so insets larger than the screen cannot yield an empty or
    // negative area.
    const Vec2 area{std::max(1.0f, screen.x - insets.x - insets.z),
                    std::max(1.0f, screen.y - insets.y - insets.w)};
    const float s = canvas ? canvas->scaleFactor(area) : 1.0f;
    m = glm::mat3(Vec3(s, 0, 0), Vec3(0, -s, 0), Vec3(insets.x, screen.y - insets.w, 1));
    r = {0, 0, area.x / s, area.y / s};
}

Vec4 Canvas::insetsFor(const Canvas* canvas, const Engine& engine) {
    const Vec4 safe = engine.safeInsets();
    if (canvas && canvas->sortOrder >= kOverlaySortOrder) return safe;
    return glm::max(safe, engine.coveredInsets());
}

void Canvas::onEnable() {
    if (auto* ui = engine().module<UiModule>()) ui->canvases.add(this);
}

void Canvas::onDisable() {
    if (auto* ui = engine().module<UiModule>()) ui->canvases.remove(this);
}

} // namespace platform
