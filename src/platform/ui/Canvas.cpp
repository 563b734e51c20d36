#include "platform/ui/Canvas.h"

#include "platform/core/Engine.h"
#include "platform/ui/UiModule.h"

#include <cmath>

namespace platform {

float Canvas::scaleFactor(Vec2 screen) const {
    if (referenceResolution.x <= 0 || referenceResolution.y <= 0 || screen.x <= 0 || screen.y <= 0)
        return 1;
    const float m = clamp01(matchWidthOrHeight);
    const float lw = std::log2(screen.x / referenceResolution.x);
    const float lh = std::log2(screen.y / referenceResolution.y);
    return std::exp2(lw * (1 - m) + lh * m);
}

void Canvas::onEnable() {
    if (auto* ui = engine().module<UiModule>()) ui->canvases.add(this);
}

void Canvas::onDisable() {
    if (auto* ui = engine().module<UiModule>()) ui->canvases.remove(this);
}

} // namespace platform
