/*
 * Lists the text's fields on its TypeInfo, and joins or leaves the render module's list of texts
 * as the component is enabled or disabled. Without a RenderModule both steps are skipped.
 */
#include "platform/render/TextMesh.h"

#include "platform/core/Engine.h"
#include "platform/render/RenderModule.h"

namespace platform {

void TextMesh::describe(TypeInfo<TextMesh>& t) {
    t.CC_FIELD(TextMesh, text)
        .CC_FIELD(TextMesh, color)
        .CC_FIELD(TextMesh, characterSize)
        .CC_FIELD(TextMesh, anchor)
        .CC_FIELD(TextMesh, billboard)
        .CC_FIELD(TextMesh, bold);
}

void TextMesh::onEnable() {
    if (auto* r = engine().module<RenderModule>()) r->texts.add(this);
}

void TextMesh::onDisable() {
    if (auto* r = engine().module<RenderModule>()) r->texts.remove(this);
}

} // namespace platform
