/*
 * Loads a checked font file, draws its glyphs into a shared atlas on first use, and turns text
 * into positioned quads. Layout splits the text into lines, measures them to align the block, then
 * walks the code points of each line, fetching glyphs from a cache that measuring has usually
 * filled already. Glyphs are drawn at whole pixel sizes and scaled to the exact size asked for, so
 * measuring and layout must round the size alike. The atlas is held by plain pointer and has to
 * outlive the font.
 */
#include "platform/render/Font.h"

#include "platform/render/FontFile.h"

#include <algorithm>
#include <cmath>
#include <stb_truetype.h>

namespace platform {

struct Font::Impl {
    std::vector<unsigned char> data;
    stbtt_fontinfo info{};
    int ascent = 0, descent = 0, gap = 0;
    // Upper bound for index(), taken from the same checks that accept the file.
    int glyphs = 0;
    // A character map may name a glyph past the last one, or (a range map's sum overflowing)
    // below the first; either reads as the missing glyph.
    int index(uint32_t cp) const {
        const int g = stbtt_FindGlyphIndex(&info, static_cast<int>(cp));
        return g >= 0 && g < glyphs ? g : 0;
    }
};

namespace {

// A glyph's bitmap, in pixels from its origin (y down).
struct PixelBox {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

// Sized from the outline itself, not the box the file states: in real faces a scaled composite
// part is drawn outside that box, and the rasteriser stops on a piece of outline lying wholly
// above the bitmap. Control points count too; a curve keeps within them.
PixelBox pixelBox(const stbtt_vertex* v, int vertices, float scale) {
    if (vertices <= 0) return {};
    // Seeded from the first point, not from zero, so a glyph lying away from the origin gets no
    // empty margin.
    const float x0 = v[0].x, y0 = v[0].y;
    float lo[2] = {x0, y0}, hi[2] = {x0, y0};
    auto add = [&](float x, float y) {
        lo[0] = std::min(lo[0], x), hi[0] = std::max(hi[0], x);
        lo[1] = std::min(lo[1], y), hi[1] = std::max(hi[1], y);
    };
    for (int i = 0; i < vertices; ++i) {
        add(v[i].x, v[i].y);
        if (v[i].type == STBTT_vcurve || v[i].type == STBTT_vcubic) add(v[i].cx, v[i].cy);
        if (v[i].type == STBTT_vcubic) add(v[i].cx1, v[i].cy1);
    }
    // The same products the rasteriser forms (y flipped), so its edges land inside.
    return {
        static_cast<int>(std::floor(lo[0] * scale)), static_cast<int>(std::floor(hi[1] * -scale)),
        static_cast<int>(std::ceil(hi[0] * scale)), static_cast<int>(std::ceil(lo[1] * -scale))};
}

} // namespace

// Defined here because unique_ptr needs the complete Impl to destroy it.
Font::~Font() = default;

std::shared_ptr<Font> Font::load(const std::string& path, Atlas& atlas, std::string& error) {
    std::shared_ptr<Font> f(new Font());
    f->impl_ = std::make_unique<Impl>();
    if (error = readFontFile(path, f->impl_->data); !error.empty()) return nullptr;
    // stbtt_fontinfo keeps this pointer and copies nothing, so data must not be resized or freed
    // while info is in use.
    const unsigned char* d = f->impl_->data.data();
    f->impl_->glyphs = trueTypeGlyphCount(d, f->impl_->data.size());
    if (!stbtt_InitFont(&f->impl_->info, d, 0)) {
        error = path + ": not a TrueType font";
        return nullptr;
    }
    stbtt_GetFontVMetrics(&f->impl_->info, &f->impl_->ascent, &f->impl_->descent, &f->impl_->gap);
    f->atlas_ = &atlas;
    return f;
}

float Font::lineHeight(float size) const {
    const float s = stbtt_ScaleForPixelHeight(&impl_->info, size);
    // Descent is normally negative in font units, so subtracting it adds the part below the
    // baseline.
    return (impl_->ascent - impl_->descent + impl_->gap) * s;
}

float Font::ascent(float size) const {
    return impl_->ascent * stbtt_ScaleForPixelHeight(&impl_->info, size);
}

// Looks the glyph up by code point and pixel size, drawing it on a miss. An empty shape or a full
// atlas is cached too, with zero extent: layout then draws nothing but still advances, and the
// atlas is not asked again. The returned reference survives later insertions because map nodes do
// not move.
const Font::Glyph& Font::glyph(uint32_t cp, int px) {
    auto key = std::make_pair(cp, px);
    auto it = glyphs_.find(key);
    if (it != glyphs_.end()) return it->second;
    Glyph g;
    const float s = stbtt_ScaleForPixelHeight(&impl_->info, static_cast<float>(px));
    int adv = 0, lsb = 0;
    const int index = impl_->index(cp);
    stbtt_GetGlyphHMetrics(&impl_->info, index, &adv, &lsb);
    g.advance = adv * s;
    stbtt_vertex* shape = nullptr;
    const int vertices = stbtt_GetGlyphShape(&impl_->info, index, &shape);
    const PixelBox box = pixelBox(shape, vertices, s);
    const int x0 = box.x0, y0 = box.y0, w = box.x1 - box.x0, h = box.y1 - box.y0;
    if (w > 0 && h > 0) {
        if (auto slot = atlas_->allocate(w, h)) {
            std::vector<unsigned char> bmp(static_cast<size_t>(w) * h);
            stbtt__bitmap target{w, h, w, bmp.data()};
            const float flatness = 0.35f; // pixels a curve's straight pieces may stray
            stbtt_Rasterize(&target, flatness, shape, vertices, s, s, 0, 0, x0, y0, 1, nullptr);
            atlas_->writeAlpha(*slot, bmp.data(), w);
            g.uv = slot->uv;
            g.offset = {static_cast<float>(x0), static_cast<float>(y0)};
            g.extent = {static_cast<float>(w), static_cast<float>(h)};
        }
    }
    stbtt_FreeShape(&impl_->info, shape);
    return glyphs_.emplace(key, g).first->second;
}

std::vector<uint32_t> decodeUtf8(const std::string& s) {
    std::vector<uint32_t> out;
    for (size_t i = 0; i < s.size();) {
        const unsigned c = static_cast<unsigned char>(s[i]);
        const int n = c < 0x80         ? 0
                      : (c >> 5) == 6  ? 1
                      : (c >> 4) == 14 ? 2
                      : (c >> 3) == 30 ? 3
                                       : -1;
        if (n < 0) {
            out.push_back(0xfffd);
            ++i;
            continue;
        }
        // The mask strips the length bits from the lead byte: C3 A9 has n = 1, so C3 & 1F = 3, and
        // 3 << 6 | 29 gives E9 (all hex).
        uint32_t cp = n == 0 ? c : (c & (0x3fu >> n));
        bool ok = i + n < s.size();
        for (int k = 1; ok && k <= n; ++k) {
            const unsigned d = static_cast<unsigned char>(s[i + k]);
            if ((d >> 6) != 2)
                ok = false;
            else
                cp = cp << 6 | (d & 0x3f);
        }
        out.push_back(ok ? cp : 0xfffd);
        // A broken sequence skips only its lead byte, so a valid character right after it is still
        // read.
        i += ok ? n + 1 : 1;
    }
    return out;
}

float Font::measure(const std::string& text, float size) {
    const int px = std::max(1, static_cast<int>(std::lround(size)));
    // Makes up for the rounding: size 14.4 uses glyphs drawn at 14, widened by 14.4 / 14. The
    // floor of 1 on px keeps this division valid for tiny sizes.
    const float k = size / static_cast<float>(px);
    float w = 0, best = 0;
    for (uint32_t cp : decodeUtf8(text)) {
        if (cp == '\n') {
            best = std::max(best, w);
            w = 0;
            continue;
        }
        w += glyph(cp, px).advance * k;
    }
    return std::max(best, w);
}

// Splits at newlines first, then fills each too-wide paragraph greedily word by word. Paragraphs
// that fit keep their spacing, while rewrapped ones have runs of whitespace reduced to single
// spaces. The result has at least one line, even for empty text.
std::vector<std::string> Font::wrapLines(const std::string& text, float size, float width,
                                         bool wrap) {
    std::vector<std::string> lines;
    std::stringstream ss(text);
    std::string para;
    while (std::getline(ss, para, '\n')) {
        if (!wrap || measure(para, size) <= width) {
            lines.push_back(para);
            continue;
        }
        std::string line, word;
        std::stringstream ws(para);
        while (ws >> word) {
            const std::string trial = line.empty() ? word : line + " " + word;
            // The empty-line test lets a word wider than the limit stand on its own line; it is
            // never split.
            if (!line.empty() && measure(trial, size) > width) {
                lines.push_back(line);
                line = word;
            } else {
                line = trial;
            }
        }
        lines.push_back(line);
    }
    if (lines.empty()) lines.emplace_back();
    return lines;
}

void Font::layout(const std::string& text, float size, const Rect& rect, TextAnchor anchor,
                  bool wrap, std::vector<GlyphQuad>& out) {
    if (size <= 0 || text.empty()) return;
    const int px = std::max(1, static_cast<int>(std::lround(size)));
    const float k = size / static_cast<float>(px);
    const auto lines = wrapLines(text, size, rect.width, wrap);
    const float lh = lineHeight(size);
    const float total = lh * static_cast<float>(lines.size());
    // Relies on the enum order, three columns per row: LowerCenter is 7, so col = 1 and row = 2.
    const int col = static_cast<int>(anchor) % 3, row = static_cast<int>(anchor) / 3;
    float y = rect.y + (row == 0   ? 0
                        : row == 1 ? (rect.height - total) * 0.5f
                                   : rect.height - total);
    for (const auto& line : lines) {
        const float w = measure(line, size);
        float x = rect.x + (col == 0 ? 0 : col == 1 ? (rect.width - w) * 0.5f : rect.width - w);
        const float base = y + ascent(size);
        uint32_t prev = 0;
        for (uint32_t cp : decodeUtf8(line)) {
            // Kerning comes in font units and is scaled by the exact size, not px, so it needs no
            // k. Zero in prev means no glyph precedes on this line.
            if (prev)
                x += stbtt_GetGlyphKernAdvance(&impl_->info, impl_->index(prev), impl_->index(cp)) *
                     stbtt_ScaleForPixelHeight(&impl_->info, size);
            const Glyph& g = glyph(cp, px);
            if (g.extent.x > 0) {
                // The baseline is rounded before the offset is added, so the glyphs of a line
                // share one baseline; at whole sizes k is 1 and quads start on whole pixels.
                const Vec2 p0{std::round(x + g.offset.x * k), std::round(base) + g.offset.y * k};
                out.push_back({p0, p0 + g.extent * k, g.uv});
            }
            x += g.advance * k;
            prev = cp;
        }
        y += lh;
    }
}

} // namespace platform
