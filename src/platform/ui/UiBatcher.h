#pragma once

#include "platform/render/Atlas.h"
#include "platform/render/Font.h"
#include "platform/render/FrameData.h"
#include "platform/render/Sprite.h"

#include <glm/mat3x3.hpp>
#include <vector>

namespace platform {

class Image;
class Text;

// Turns UI elements into screen-space triangles, starting a new batch only when the texture
// changes (code-made sprites and glyphs share the atlas, so a HUD is one batch).
class UiBatcher {
public:
    UiBatcher(Atlas& atlas, const Texture& placeholder)
        : atlas_(atlas), placeholder_(placeholder) {}
    void clear() { batches_.clear(); }
    const std::vector<QuadBatch>& batches() const { return batches_; }

    // `m` maps the element's frame (y up) to screen pixels; `r` is the rectangle in that frame.
    void rect(const glm::mat3& m, const Rect& r, const Sprite* sprite, bool missing, Color color);
    void image(const glm::mat3& m, const Rect& r, const Image& image, Color tint);
    // Text laid out in `r`; `pixelScale` is screen pixels per frame unit.
    void text(const glm::mat3& m, const Rect& r, Font& font, const std::string& text, float size,
              TextAnchor anchor, bool wrap, Color color, float pixelScale);
    void textStyled(const glm::mat3& m, const Rect& r, Font& font, const Text& t, float alpha);

private:
    QuadBatch& batch(const Texture* t);
    void sliced(const glm::mat3& m, const Rect& r, const Sprite& sprite, uint32_t color);
    // The glyphs last laid out, placed in `r`.
    void emitGlyphs(const glm::mat3& m, const Rect& r, Color color, float k);
    void quad(const glm::mat3& m, Vec2 p0, Vec2 p1, Vec4 uv, uint32_t color, const Texture* t);
    void fan(const glm::mat3& m, Vec2 centre, const std::vector<Vec2>& ring, const Rect& r, Vec4 uv,
             uint32_t color, const Texture* t);
    Atlas& atlas_;
    const Texture& placeholder_;
    std::vector<QuadBatch> batches_;
    std::vector<GlyphQuad> glyphs_;
};

} // namespace platform
