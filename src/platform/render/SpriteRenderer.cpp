#include "platform/render/SpriteRenderer.h"

#include "platform/core/Engine.h"
#include "platform/render/RenderModule.h"

namespace platform {

void SpriteRenderer::describe(TypeInfo<SpriteRenderer>& t) {
    t.field("sprite", &SpriteRenderer::sprite)
        .field("color", &SpriteRenderer::color)
        .field("height", &SpriteRenderer::height)
        .field("billboard", &SpriteRenderer::billboard)
        .field("additive", &SpriteRenderer::additive);
}

void SpriteRenderer::onEnable() {
    if (auto* r = engine().module<RenderModule>()) r->sprites.add(this);
}

void SpriteRenderer::onDisable() {
    if (auto* r = engine().module<RenderModule>()) r->sprites.remove(this);
}

} // namespace platform
