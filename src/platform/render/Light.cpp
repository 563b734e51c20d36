/*
 * Keeps a light in the render module's list while it is enabled, and describes its fields.
 */
#include "platform/render/Light.h"

#include "platform/core/Engine.h"
#include "platform/render/RenderModule.h"

namespace platform {

void Light::describe(TypeInfo<Light>& t) {
    // The described name differs from the member's: data must say lightType.
    t.field("lightType", &Light::type)
        .CC_FIELD(Light, color)
        .CC_FIELD(Light, intensity)
        .CC_FIELD(Light, range)
        .CC_FIELD(Light, spotAngle)
        .CC_FIELD(Light, shadows);
}

void Light::onEnable() {
    // An engine without a render module is accepted; the light is then listed nowhere.
    if (auto* r = engine().module<RenderModule>()) r->lights.add(this);
}

void Light::onDisable() {
    if (auto* r = engine().module<RenderModule>()) r->lights.remove(this);
}

} // namespace platform
