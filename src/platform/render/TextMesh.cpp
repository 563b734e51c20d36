#include "platform/render/TextMesh.h"

#include "platform/core/Engine.h"
#include "platform/render/RenderModule.h"

namespace platform {

void TextMesh::describe(TypeInfo<TextMesh>& t) {
    t.field("text", &TextMesh::text)
        .field("color", &TextMesh::color)
        .field("characterSize", &TextMesh::characterSize)
        .field("anchor", &TextMesh::anchor)
        .field("billboard", &TextMesh::billboard)
        .field("bold", &TextMesh::bold);
}

void TextMesh::onEnable() {
    if (auto* r = engine().module<RenderModule>()) r->texts.add(this);
}

void TextMesh::onDisable() {
    if (auto* r = engine().module<RenderModule>()) r->texts.remove(this);
}

} // namespace platform
