/*
 * Turns rectangles, images and text into triangles in screen pixels, grouped into batches by
 * texture. The image method picks a shape (plain, sliced or partly filled) and passes it to quad,
 * sliced or fan, while text is laid out into the shared glyphs_ buffer and emitted from there.
 * Triangles are appended in call order, so whatever is submitted later is drawn over what came
 * before. Geometry stays in the element's own y-up frame until the matrix is applied to each
 * vertex.
 */
#include "platform/ui/UiBatcher.h"

#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

#include <algorithm>
#include <cmath>

namespace platform {

QuadBatch& UiBatcher::batch(const Texture* t) {
    // Only the last batch is a candidate, because joining an earlier one would change the drawing
    // order: textures A, B, A make three batches. The returned reference holds only until the next
    // call, which may grow the vector.
    if (batches_.empty() || batches_.back().texture != t) batches_.push_back({t, false, {}});
    return batches_.back();
}

void UiBatcher::quad(const glm::mat3& m, Vec2 p0, Vec2 p1, Vec4 uv, uint32_t color,
                     const Texture* t) {
    // Empty or inverted quads are dropped here, so callers such as sliced can pass pieces of zero
    // width.
    if (p1.x <= p0.x || p1.y <= p0.y) return;
    // Frame y is up, texture v is down: the top edge (p1.y) takes v0.
    const Vec2 pos[4] = {{p0.x, p0.y}, {p1.x, p0.y}, {p1.x, p1.y}, {p0.x, p1.y}};
    const Vec2 tex[4] = {{uv.x, uv.w}, {uv.z, uv.w}, {uv.z, uv.y}, {uv.x, uv.y}};
    QuadBatch& b = batch(t);
    // Two triangles share the diagonal from corner 0 to corner 2, giving six vertices without an
    // index buffer.
    for (int i : {0, 1, 2, 0, 2, 3}) {
        const Vec3 s = m * Vec3(pos[i], 1);
        b.vertices.push_back({{s.x, s.y, 0}, tex[i], color});
    }
}

void UiBatcher::fan(const glm::mat3& m, Vec2 centre, const std::vector<Vec2>& ring, const Rect& r,
                    Vec4 uv, uint32_t color, const Texture* t) {
    // Texture coordinates follow the point's place in the whole rectangle, so a partial fan
    // uncovers the picture instead of squeezing it. The v axis runs from uv.w at the bottom to
    // uv.y at the top.
    auto uvAt = [&](Vec2 p) {
        const float u = (p.x - r.x) / std::max(r.width, 1e-6f);
        const float v = (p.y - r.y) / std::max(r.height, 1e-6f);
        return Vec2(uv.x + (uv.z - uv.x) * u, uv.w + (uv.y - uv.w) * v);
    };
    QuadBatch& b = batch(t);
    // The ring is open: n points make n - 1 triangles, and the last point is not joined to the
    // first.
    for (size_t i = 0; i + 1 < ring.size(); ++i)
        for (Vec2 p : {centre, ring[i], ring[i + 1]}) {
            const Vec3 s = m * Vec3(p, 1);
            b.vertices.push_back({{s.x, s.y, 0}, uvAt(p), color});
        }
}

void UiBatcher::rect(const glm::mat3& m, const Rect& r, const Sprite* sprite, bool missing,
                     Color color) {
    const Texture* tex = atlas_.texture().get();
    // The atlas's white texel is the default, so with no sprite the rectangle comes out in the
    // plain colour. A sprite with a texture wins over the missing flag.
    Vec4 uv = atlas_.whiteUv();
    if (sprite && sprite->texture) {
        tex = sprite->texture.get();
        uv = sprite->uv;
    } else if (missing) {
        tex = &placeholder_;
        uv = {0, 0, 1, 1};
    }
    quad(m, {r.x, r.y}, {r.x + r.width, r.y + r.height}, uv, packColor(color), tex);
}

void UiBatcher::sliced(const glm::mat3& m, const Rect& r, const Sprite& sp, uint32_t col) {
    // Corners keep their size (scaled down when the rectangle is too small).
    const Vec4 uv = sp.uv;
    // With borders of 20 on both sides and a rectangle 30 wide, k is 0.75: the corners shrink to
    // 15 each and the middle column has no width. One factor serves both axes, so corners keep
    // their proportions.
    const float k = std::min({1.0f, r.width / std::max(sp.border.x + sp.border.z, 1e-6f),
                              r.height / std::max(sp.border.y + sp.border.w, 1e-6f)});
    const float xs[4] = {r.x, r.x + sp.border.x * k, r.x + r.width - sp.border.z * k,
                         r.x + r.width};
    const float ys[4] = {r.y, r.y + sp.border.w * k, r.y + r.height - sp.border.y * k,
                         r.y + r.height};
    const float du = (uv.z - uv.x) / sp.size.x, dv = (uv.w - uv.y) / sp.size.y;
    // The texture cuts are not scaled by k, so a shrunken corner still shows its whole picture.
    const float us[4] = {uv.x, uv.x + sp.border.x * du, uv.z - sp.border.z * du, uv.z};
    const float vs[4] = {uv.w, uv.w - sp.border.w * dv, uv.y + sp.border.y * dv, uv.y};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            quad(m, {xs[i], ys[j]}, {xs[i + 1], ys[j + 1]}, {us[i], vs[j + 1], us[i + 1], vs[j]},
                 col, sp.texture.get());
}

void UiBatcher::image(const glm::mat3& m, const Rect& rIn, const Image& img, Color tint) {
    const Sprite* sp = img.sprite.get();
    // A sprite that has a name but no object counts as missing and gets the placeholder; one
    // without a name is a plain coloured rectangle.
    const bool missing = !sp && !img.sprite.name().empty();
    Color c{img.color.r * tint.r, img.color.g * tint.g, img.color.b * tint.b, img.color.a * tint.a};
    if (c.a <= 0.001f) return;
    Rect r = rIn;
    if (img.preserveAspect && sp && sp->size.x > 0 && sp->size.y > 0) {
        const float want = sp->size.x / sp->size.y;
        // The rectangle is cut down to the sprite's proportions and centred: a square sprite in
        // 200x100 becomes 100 wide, moved in by 50.
        if (r.width / std::max(r.height, 1e-6f) > want) {
            const float w = r.height * want;
            r.x += (r.width - w) * 0.5f;
            r.width = w;
        } else {
            const float h = r.width / want;
            r.y += (r.height - h) * 0.5f;
            r.height = h;
        }
    }
    if (missing || !sp || !sp->texture) return rect(m, r, sp, missing, c);
    const Texture* tex = sp->texture.get();
    const uint32_t col = packColor(c);
    const Vec4 uv = sp->uv;
    // A sliced image whose sprite has no border falls through to the plain quad below.
    if (img.type == ImageType::Sliced && sp->border != Vec4(0)) return sliced(m, r, *sp, col);
    if (img.type != ImageType::Filled)
        return quad(m, {r.x, r.y}, {r.x + r.width, r.y + r.height}, uv, col, tex);
    const float f = clamp01(img.fillAmount);
    if (f <= 0) return;
    // A picture with fixed ends (a pill) fills as a shorter copy of itself, round ends and all;
    // cutting the stretched picture instead left a long taper at the filled end.
    const bool ends = sp->border != Vec4(0);
    if (img.fillMethod == FillMethod::Horizontal) {
        const float w = r.width * f;
        const bool fromRight = img.fillOrigin == 1;
        const float x0 = fromRight ? r.x + r.width - w : r.x;
        if (ends) return sliced(m, {x0, r.y, w, r.height}, *sp, col);
        // The u range is cut by the same fractions as the rectangle: a quarter filled from the
        // right of a 200 wide image starts 150 in and shows u from 0.75 to 1 of the sprite's span.
        const float u0 = uv.x + (uv.z - uv.x) * (x0 - r.x) / r.width;
        const float u1 = uv.x + (uv.z - uv.x) * (x0 + w - r.x) / r.width;
        return quad(m, {x0, r.y}, {x0 + w, r.y + r.height}, {u0, uv.y, u1, uv.w}, col, tex);
    }
    if (img.fillMethod == FillMethod::Vertical) {
        const float h = r.height * f;
        const bool fromTop = img.fillOrigin == 1;
        const float y0 = fromTop ? r.y + r.height - h : r.y;
        if (ends) return sliced(m, {r.x, y0, r.width, h}, *sp, col);
        // t0 and t1 are heights measured from the bottom, while v grows downwards, so t1 gives the
        // top edge's v.
        const float t0 = (y0 - r.y) / r.height, t1 = (y0 + h - r.y) / r.height;
        return quad(m, {r.x, y0}, {r.x + r.width, y0 + h},
                    {uv.x, uv.w + (uv.y - uv.w) * t1, uv.z, uv.w + (uv.y - uv.w) * t0}, col, tex);
    }
    // Radial: a fan from the centre; the ring points run along the rectangle's edge.
    const Vec2 centre{r.x + r.width * 0.5f, r.y + r.height * 0.5f};
    const float startAngle[4] = {-90, 0, 90, 180}; // bottom, right, top, left (y up)
    const float a0 = startAngle[std::clamp(img.fillOrigin, 0, 3)] * kDeg2Rad;
    // With y up, positive angles turn counter-clockwise, hence the minus for a clockwise fill.
    const float sweep = (img.fillClockwise ? -1.0f : 1.0f) * f * 6.2831853f;
    // A full turn has 64 steps and a quarter has 16, so the angle per step stays near 5.6 degrees.
    const int steps = std::max(2, static_cast<int>(std::ceil(64 * f)));
    std::vector<Vec2> ring;
    for (int i = 0; i <= steps; ++i) {
        const float a = a0 + sweep * static_cast<float>(i) / steps;
        const Vec2 d{std::cos(a), std::sin(a)};
        // These are the distances along the ray to the side edges and to the top or bottom edge;
        // the nearer one is where it leaves the rectangle. A ray parallel to an edge pair gets a
        // huge distance, which avoids a division by zero.
        const float tx = std::abs(d.x) > 1e-6f ? r.width * 0.5f / std::abs(d.x) : 1e30f;
        const float ty = std::abs(d.y) > 1e-6f ? r.height * 0.5f / std::abs(d.y) : 1e30f;
        ring.push_back(centre + d * std::min(tx, ty));
    }
    fan(m, centre, ring, r, uv, col, tex);
}

void UiBatcher::text(const glm::mat3& m, const Rect& r, Font& font, const std::string& s,
                     float size, TextAnchor anchor, bool wrap, Color color, float k) {
    if (s.empty() || color.a <= 0.001f || k <= 0) return;
    glyphs_.clear();
    // Layout runs at the real pixel size, and emitGlyphs divides by k to return to frame units.
    font.layout(s, size * k, {0, 0, r.width * k, r.height * k}, anchor, wrap, glyphs_);
    emitGlyphs(m, r, color, k);
}

void UiBatcher::emitGlyphs(const glm::mat3& m, const Rect& r, Color color, float k) {
    if (color.a <= 0.001f) return;
    const uint32_t col = packColor(color);
    const Texture* tex = atlas_.texture().get();
    for (const GlyphQuad& g : glyphs_) {
        // Layout pixels run down from the rectangle's top edge.
        const Vec2 p0{r.x + g.min.x / k, r.y + r.height - g.max.y / k};
        const Vec2 p1{r.x + g.max.x / k, r.y + r.height - g.min.y / k};
        quad(m, p0, p1, g.uv, col, tex);
    }
}

void UiBatcher::textStyled(const glm::mat3& m, const Rect& r, Font& font, const Text& t,
                           float alpha) {
    // The length of the matrix's x column is the pixels per unit, whatever the rotation.
    const float k = glm::length(Vec2(m[0]));
    if (t.text.empty() || k <= 0) return;
    auto tinted = [&](Color c) { return Color{c.r, c.g, c.b, c.a * alpha}; };
    auto shifted = [&](Vec2 d) { return Rect{r.x + d.x, r.y + d.y, r.width, r.height}; };
    // Shadow and outline copies are the same glyphs moved: lay the text out once.
    const float size = t.layout(font, {r.width * k, r.height * k}, k, glyphs_) / k;
    // Shadow first, then outline, then the text itself, so each covers the one before.
    if (t.shadow) emitGlyphs(m, shifted(t.shadowOffset), tinted(t.shadowColor), k);
    if (t.outline) {
        // The outline grows with the size actually used: 2 units at size 36, and no less than 1
        // for small text.
        const float o = std::max(1.0f, size / 18.0f);
        for (Vec2 d : {Vec2(-o, 0), Vec2(o, 0), Vec2(0, -o), Vec2(0, o), Vec2(-o, -o), Vec2(o, o),
                       Vec2(-o, o), Vec2(o, -o)})
            emitGlyphs(m, shifted(d), tinted(t.outlineColor), k);
    }
    emitGlyphs(m, r, tinted(t.color), k);
}

} // namespace platform
