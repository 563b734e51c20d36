#include "platform/render/Light.h"

#include "platform/core/Engine.h"
#include "platform/render/RenderModule.h"

namespace platform {

void Light::describe(TypeInfo<Light>& t) {
    t.field("lightType", &Light::type)
        .field("color", &Light::color)
        .field("intensity", &Light::intensity)
        .field("range", &Light::range)
        .field("spotAngle", &Light::spotAngle)
        .field("shadows", &Light::shadows);
}

void Light::onEnable() {
    if (auto* r = engine().module<RenderModule>()) r->lights.add(this);
}

void Light::onDisable() {
    if (auto* r = engine().module<RenderModule>()) r->lights.remove(this);
}

} // namespace platform
