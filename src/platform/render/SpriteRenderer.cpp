/*
 * Lists the sprite's fields on its TypeInfo and keeps the render module's sprite list in step with
 * enabling and disabling. With no RenderModule in the engine, both callbacks do nothing.
 */
#include "platform/render/SpriteRenderer.h"

#include "platform/core/Engine.h"
#include "platform/render/RenderModule.h"

namespace platform {

void SpriteRenderer::describe(TypeInfo<SpriteRenderer>& t) {
    t.CC_FIELD(SpriteRenderer, sprite)
        .CC_FIELD(SpriteRenderer, color)
        .CC_FIELD(SpriteRenderer, height)
        .CC_FIELD(SpriteRenderer, billboard)
        .CC_FIELD(SpriteRenderer, additive);
}

void SpriteRenderer::onEnable() {
    if (auto* r = engine().module<RenderModule>()) r->sprites.add(this);
}

void SpriteRenderer::onDisable() {
    if (auto* r = engine().module<RenderModule>()) r->sprites.remove(this);
}

} // namespace platform
