#include "frontend/FrontendSprites.h"

#include "common/Bicycles.h"
#include "platform/core/Engine.h"
#include "platform/core/FileRead.h"
#include "platform/core/Log.h"
#include "platform/render/Atlas.h"
#include "platform/render/FontFile.h"
#include "platform/render/PictureCanvas.h"
#include "platform/render/Sprite.h"

#include <stb_truetype.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <iterator>
#include <mutex>
#include <vector>

namespace {

using platform::Color;
using platform::PictureCanvas;
using platform::Vec2;
using platform::sdf::box;
using platform::sdf::circle;
using platform::sdf::polygon;
using platform::sdf::segment;

// ASCII text with a TrueType face; quietly nothing when the face could not be read.
class TextPen {
public:
    TextPen() = default; // writes nothing, for pictures that are not painted
    // A damaged font is never handed to the rasteriser: the pictures take the system's copy
    // of the same face instead, and the log says so once.
    TextPen(const std::string& path, const std::string& fallback) {
        std::string error = platform::readFontFile(path, data_);
        if (!error.empty() && fallback != path) {
            const bool fellBack = platform::readFontFile(fallback, data_).empty();
            platform::Log::error("the menu pictures' font: " + error +
                                 (fellBack ? "; using '" + fallback + "'" : ""));
        } else if (!error.empty()) {
            platform::Log::error("the menu pictures' font: " + error);
        }
        ok_ = !data_.empty() && stbtt_InitFont(&font_, data_.data(), 0) != 0;
        glyphs_ = ok_ ? platform::trueTypeGlyphCount(data_.data(), data_.size()) : 0;
    }
    float width(const std::string& s, float px) const {
        if (!ok_) return 0;
        const float k = stbtt_ScaleForPixelHeight(&font_, px);
        float w = 0;
        for (char c : s) {
            int adv, lsb;
            stbtt_GetGlyphHMetrics(&font_, index(c), &adv, &lsb);
            w += adv * k;
        }
        return w;
    }
    // `x` is the left edge, or the centre when `centred`; `baseline` in pixels from the top.
    void draw(PictureCanvas& pm, const std::string& s, float px, float x, float baseline, Color c,
              bool centred = false) const {
        if (!ok_ || !pm.painted()) return;
        const float k = stbtt_ScaleForPixelHeight(&font_, px);
        if (centred) x -= width(s, px) * 0.5f;
        for (char ch : s) {
            int adv, lsb, x0, y0, x1, y1;
            const int glyph = index(ch);
            stbtt_GetGlyphHMetrics(&font_, glyph, &adv, &lsb);
            stbtt_GetGlyphBitmapBox(&font_, glyph, k, k, &x0, &y0, &x1, &y1);
            const int bw = x1 - x0, bh = y1 - y0;
            if (bw > 0 && bh > 0) {
                std::vector<unsigned char> g(static_cast<size_t>(bw) * bh);
                stbtt_MakeGlyphBitmap(&font_, g.data(), bw, bh, bw, k, k, glyph);
                const int ox = static_cast<int>(std::lround(x)) + x0;
                const int oy = static_cast<int>(std::lround(baseline)) + y0;
                for (int j = 0; j < bh; ++j)
                    for (int i = 0; i < bw; ++i)
                        pm.blend(ox + i, oy + j, c, g[static_cast<size_t>(j) * bw + i] / 255.0f);
            }
            x += adv * k;
        }
    }

private:
    // A character map may name a glyph past the last one; that draws as the missing glyph.
    int index(int codepoint) const {
        const int g = stbtt_FindGlyphIndex(&font_, codepoint);
        return g < glyphs_ ? g : 0;
    }

    std::vector<unsigned char> data_;
    int glyphs_ = 0;
    stbtt_fontinfo font_{};
    bool ok_ = false;
};

const Color kWhite{1, 1, 1, 1};
constexpr const char* kSystemFonts = "/usr/share/fonts/truetype/dejavu";

void icons(std::vector<PictureCanvas>& out, bool paint) {
    {
        PictureCanvas p("Padlock", 96, 112, paint);
        p.fill([](Vec2 q) { return box(q, {0, -18}, {38, 32}, 10); }, kWhite);
        p.fill(
            [](Vec2 q) {
                const float ring = std::abs(circle(q, {0, 16}, 24)) - 7;
                return q.y < 14 ? std::max(ring, 14 - q.y) : ring;
            },
            kWhite);
        p.cut([](Vec2 q) {
            return std::min(circle(q, {0, -12}, 8), box(q, {0, -26}, {3.5f, 10}, 2));
        });
        out.push_back(std::move(p));
    }
    // Four frames of a ring of dots, the bright one moving a quarter turn each frame.
    for (int f = 0; f < 4; ++f) {
        PictureCanvas p("Loader" + std::to_string(f + 1), 128, 128, paint);
        for (int i = 0; i < 8; ++i) {
            const float a = 1.5707963f - i * 0.7853982f;
            const Vec2 c{44 * std::cos(a), 44 * std::sin(a)};
            const int lead = (i - 2 * f + 8) % 8;
            const float r = lead == 0 ? 13 : lead == 7 ? 10 : 7;
            const float alpha = lead == 0 ? 1 : lead == 7 ? 0.75f : 0.4f;
            p.fill([c, r](Vec2 q) { return circle(q, c, r); }, {1, 1, 1, alpha});
        }
        out.push_back(std::move(p));
    }
    for (int dir = 0; dir < 2; ++dir) {
        PictureCanvas p(dir ? "RoundArrowRight" : "RoundArrowLeft", 96, 96, paint);
        p.fill([](Vec2 q) { return circle(q, {0, 0}, 46); }, kWhite);
        const float s = dir ? 1.0f : -1.0f;
        p.cut([s](Vec2 q) {
            q.x *= s;
            return std::min(segment(q, {-8, 18}, {12, 0}, 6), segment(q, {-8, -18}, {12, 0}, 6));
        });
        out.push_back(std::move(p));
    }
    {
        PictureCanvas p("Spark", 64, 64, paint);
        const std::vector<Vec2> star = {{0, 30},  {6, 6},   {30, 0},  {6, -6},
                                        {0, -30}, {-6, -6}, {-30, 0}, {-6, 6}};
        p.fill([&star](Vec2 q) { return polygon(q, star); }, kWhite);
        p.fill([](Vec2 q) { return circle(q, {0, 0}, 8); }, kWhite);
        out.push_back(std::move(p));
    }
    // A coin turning: five widths of one face.
    const float widths[5] = {1, 0.7f, 0.25f, 0.7f, 1};
    for (int f = 0; f < 5; ++f) {
        PictureCanvas p("CoinSpin" + std::to_string(f + 1), 96, 96, paint);
        const float k = widths[f];
        p.fill(
            [k](Vec2 q) {
                return circle({q.x / k, q.y}, {0, 0}, 44) * k;
            },
            {0.98f, 0.78f, 0.2f, 1});
        p.fill(
            [k](Vec2 q) {
                return std::abs(circle({q.x / k, q.y}, {0, 0}, 32)) * k - 3;
            },
            {0.85f, 0.58f, 0.1f, 1});
        out.push_back(std::move(p));
    }
}

// An ice cream cone in one of four flavours.
PictureCanvas cone(int i, bool paint) {
    const Color flavour[4] = {{0.98f, 0.62f, 0.75f, 1},
                              {0.55f, 0.35f, 0.22f, 1},
                              {0.6f, 0.88f, 0.62f, 1},
                              {0.98f, 0.95f, 0.85f, 1}};
    const std::vector<Vec2> wafer = {{-30, 18}, {0, -76}, {30, 18}}; // made once, not a pixel
    PictureCanvas p("Cone" + std::to_string(i + 1), 96, 160, paint);
    p.fill([&wafer](Vec2 q) { return polygon(q, wafer); }, {0.9f, 0.66f, 0.36f, 1});
    for (int l = -2; l <= 2; ++l)
        p.fill(
            [l, &wafer](Vec2 q) {
                return std::max(segment(q, {l * 14.0f - 20, 20}, {l * 14.0f + 20, -60}, 1.5f),
                                polygon(q, wafer));
            },
            {0.75f, 0.5f, 0.25f, 1});
    p.fill(
        [](Vec2 q) {
            return std::min(circle(q, {0, 42}, 34), box(q, {0, 20}, {36, 8}, 8));
        },
        flavour[i]);
    p.fill([](Vec2 q) { return circle(q, {-10, 54}, 8); }, {1, 1, 1, 0.5f});
    p.fill([](Vec2 q) { return circle(q, {4, 78}, 7); }, {0.85f, 0.1f, 0.2f, 1});
    return p;
}

std::string fixed(float v, int decimals) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
    return buf;
}

// The stats card of each bicycle: name, top speed and how fast the ice cream warms,
// each with a bar against the best of the five.
PictureCanvas card(int b, const TextPen& bold, const TextPen& regular, bool paint) {
    const int W = 380, H = 230;
    const Color ink{0.16f, 0.18f, 0.26f, 1}, soft{0.45f, 0.48f, 0.56f, 1},
        track{0.88f, 0.9f, 0.94f, 1};
    PictureCanvas p("StatsCard" + std::to_string(b), W, H, paint);
    const std::array<float, 3>& fc = bicycle(b).frameColour;
    const Color band{fc[0], fc[1], fc[2], 1};
    p.fill(
        [&](Vec2 q) {
            return box(q, {0, -3}, {W / 2.0f - 4, H / 2.0f - 7}, 22);
        },
        {0, 0, 0, 0.18f});
    p.fill([&](Vec2 q) { return box(q, {0, 0}, {W / 2.0f - 6, H / 2.0f - 6}, 22); }, kWhite);
    p.fill(
        [&](Vec2 q) {
            return std::max(box(q, {0, 0}, {W / 2.0f - 6, H / 2.0f - 6}, 22),
                            -(q.y - (H / 2.0f - 62)));
        },
        band);
    bold.draw(p, bicycle(b).name, 32, 24, 46, kWhite);
    regular.draw(p, "BICYCLE " + std::to_string(b), 18, W - 24 - regular.width("BICYCLE 0", 18), 42,
                 {1, 1, 1, 0.9f});
    struct Row {
        std::string label, value;
        float fraction;
    };
    const float kmh = topSpeedKmh(b);
    const float warm = bicycle(b).warmInterval;
    const Row rows[2] = {{"TOP SPEED", fixed(kmh, 0) + " km/h", kmh / topSpeedKmh(kBicycleCount)},
                         // A slower warming is better: the bar shows how long the ice cream keeps.
                         {"ICE CREAM WARMS", "1 point / " + fixed(warm, 1) + " s",
                          warm / kBicycles[kBicycleCount - 1].warmInterval}};
    for (int r = 0; r < 2; ++r) {
        const float top = 92 + r * 68.0f;
        bold.draw(p, rows[r].label, 16, 24, top, soft);
        bold.draw(p, rows[r].value, 20, W - 24 - bold.width(rows[r].value, 20), top + 2, ink);
        const float y = H / 2.0f - (top + 22), x0 = -W / 2.0f + 24, x1 = W / 2.0f - 24;
        p.fill([&](Vec2 q) { return segment(q, {x0 + 6, y}, {x1 - 6, y}, 6); }, track);
        const float xe = x0 + 6 + (x1 - x0 - 12) * std::clamp(rows[r].fraction, 0.05f, 1.0f);
        p.fill([&](Vec2 q) { return segment(q, {x0 + 6, y}, {xe, y}, 6); }, band);
    }
    return p;
}

std::vector<PictureCanvas> drawn(void (*draw)(std::vector<PictureCanvas>&, bool), bool paint) {
    std::vector<PictureCanvas> out;
    draw(out, paint);
    return out;
}

struct MenuSprite {
    std::string name;
    platform::Vec4 uv;
    platform::Vec2 size;
    platform::Vec4 border;
};

struct MenuAtlas {
    std::shared_ptr<platform::Texture> texture;
    std::vector<MenuSprite> sprites;
};

// Every picture in one atlas, in one fixed order, so a picture's place is the same whether or
// not the pictures are painted.
MenuAtlas laidOut(const std::vector<PictureCanvas>& all) {
    MenuAtlas made;
    platform::Atlas atlas(1024);
    std::vector<std::pair<const PictureCanvas*, platform::Atlas::Slot>> placed;
    for (const PictureCanvas& pm : all) {
        auto slot = atlas.allocate(pm.width(), pm.height());
        if (!slot) {
            platform::Log::error("no room for the menu picture '" + pm.name() + "'");
            continue;
        }
        placed.emplace_back(&pm, *slot);
        const platform::Vec2 size{static_cast<float>(pm.width()), static_cast<float>(pm.height())};
        made.sprites.push_back({pm.name(), slot->uv, size, pm.border});
    }
    // The lowest first, so the texture's rows are made once, not grown (and copied) shelf by
    // shelf.
    for (auto it = placed.rbegin(); it != placed.rend(); ++it)
        if (it->first->painted())
            atlas.texture()->setPixels(it->second.x, it->second.y, it->first->width(),
                                       it->first->height(), it->first->packedRgba().data(),
                                       it->first->width());
    atlas.texture()->touch();
    made.texture = atlas.texture();
    return made;
}

// Every picture painted: the groups each on a thread of their own, since this is most of the
// start-up's work, and put together in one fixed order, so the pictures are the same however
// the threads run.
std::vector<PictureCanvas> paintedPictures(const std::string& fontsDir) {
    constexpr auto kEither = std::launch::async | std::launch::deferred;
    auto iconJob = std::async(kEither, drawn, icons, true);
    std::vector<std::future<PictureCanvas>> coneJobs;
    for (int i = 0; i < 4; ++i)
        coneJobs.push_back(std::async(kEither, cone, i, true));
    // The build copies the system's DejaVu next to the game; runs from the source tree
    // find it where the system keeps it.
    const std::string dir =
        platform::pathPresent(fontsDir + "/DejaVuSans.ttf") ? fontsDir : kSystemFonts;
    const std::string system = kSystemFonts;
    const TextPen bold(dir + "/DejaVuSans-Bold.ttf", system + "/DejaVuSans-Bold.ttf");
    const TextPen regular(dir + "/DejaVuSans.ttf", system + "/DejaVuSans.ttf");
    std::vector<std::future<PictureCanvas>> cardJobs;
    for (int b = 1; b <= kBicycleCount; ++b)
        cardJobs.push_back(std::async(kEither, card, b, std::cref(bold), std::cref(regular), true));
    std::vector<PictureCanvas> all = iconJob.get();
    for (auto* jobs : {&coneJobs, &cardJobs})
        for (auto& job : *jobs)
            all.push_back(job.get());
    return all;
}

// The same pictures unpainted: names and sizes only.
std::vector<PictureCanvas> outlines() {
    std::vector<PictureCanvas> all = drawn(icons, false);
    const TextPen none;
    for (int i = 0; i < 4; ++i)
        all.push_back(cone(i, false));
    for (int b = 1; b <= kBicycleCount; ++b)
        all.push_back(card(b, none, none, false));
    return all;
}

// Laid out once a process, painted at once (`paintNow`) or only when first drawn: a run that
// starts in a level may never draw them, and levels do not. Every engine's sprites share the one
// texture: it is never written once made, and each renderer keeps its own GPU copy. Once one
// has, the pixels here are let go; they are painted again for whatever asks for them next.
const MenuAtlas& menuAtlas(const std::string& fontsDir, bool paintNow) {
    static MenuAtlas made;
    static std::once_flag once;
    std::call_once(once, [&] {
        made = laidOut(paintNow ? paintedPictures(fontsDir) : outlines());
        made.texture->setRemake([fontsDir](platform::Texture& t) {
            t.takePixels(*laidOut(paintedPictures(fontsDir)).texture);
        });
        if (!paintNow) made.texture->release();
    });
    return made;
}

// The same sprites unpainted: their names, sizes and places, over a texture left clear.
const MenuAtlas& menuOutline() {
    static const MenuAtlas made = laidOut(outlines());
    return made;
}

} // namespace

void prepareFrontendSprites(const std::string& assetsDir) {
    menuAtlas(assetsDir + "/fonts", true);
}

void registerFrontendSprites(platform::Engine& engine) {
    const MenuAtlas& atlas =
        engine.nothingDrawn() ? menuOutline() : menuAtlas(engine.assetsDir() + "/fonts", false);
    for (const MenuSprite& m : atlas.sprites) {
        auto s = std::make_shared<platform::Sprite>();
        s->texture = atlas.texture;
        s->uv = m.uv;
        s->size = m.size;
        s->border = m.border;
        engine.resources().add<platform::Sprite>(m.name, s);
    }
}
