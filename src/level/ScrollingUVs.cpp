/*
 * Advances one texture offset by the scroll rate each frame and writes it to the chosen material,
 * for the named texture and, with ScrollBump, the bump texture as well.
 */
#include "level/ScrollingUVs.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/render/MeshRenderer.h"

using namespace platform;

void ScrollingUVs::describe(TypeInfo<ScrollingUVs>& t) {
    t.CC_FIELD(ScrollingUVs, materialIndex)
        .CC_FIELD(ScrollingUVs, uvAnimationRate)
        .CC_FIELD(ScrollingUVs, textureName)
        .CC_FIELD(ScrollingUVs, ScrollBump)
        .CC_FIELD(ScrollingUVs, bumpName)
        .CC_FIELD(ScrollingUVs, uvOffset);
}

void ScrollingUVs::lateUpdate() {
    // Counted before the renderer is checked, so a texture hidden for 2 s at rate 1 comes back 2
    // further on.
    uvOffset += uvAnimationRate * engine().time().deltaTime;
    MeshRenderer* r = getComponent<MeshRenderer>();
    if (!r || !r->enabled()) return;
    if (materialIndex < 0 || materialIndex >= static_cast<int>(r->materials.size())) {
        if (!reported_)
            Log::error(object()->path() + ": ScrollingUVs materialIndex " +
                       std::to_string(materialIndex) + " names no material of the renderer");
        reported_ = true;
        return;
    }
    Material& m = r->materials[static_cast<size_t>(materialIndex)];
    m.setTextureOffset(textureName, uvOffset);
    // The same offset keeps the bumps in step with the colours.
    if (ScrollBump) m.setTextureOffset(bumpName, uvOffset);
}
