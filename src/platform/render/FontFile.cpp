#include "platform/render/FontFile.h"

#include "platform/core/FileRead.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

namespace platform {
namespace {

struct Reader {
    const unsigned char* data;
    size_t size;
    bool fits(size_t at, size_t n) const { return at <= size && n <= size - at; }
    unsigned u16(size_t at) const { return fits(at, 2) ? data[at] << 8 | data[at + 1] : 0; }
    int16_t i16(size_t at) const { return static_cast<int16_t>(u16(at)); }
    uint32_t u32(size_t at) const {
        return fits(at, 4) ? static_cast<uint32_t>(u16(at)) << 16 | u16(at + 2) : 0;
    }
};

// Below every reach: marks a glyph not walked yet.
constexpr int kUnwalked = -2;
// A placed point must stay below this to fit the short the rasteriser stores it in (with a
// margin for its single-precision arithmetic).
constexpr double kShortLimit = 32767.0;

struct Table {
    size_t at = 0, size = 0;
    bool found = false;
};

struct Face {
    Reader r;
    Table cmap, head, hhea, hmtx, loca, glyf, maxp, kern, gpos;
    unsigned glyphs = 0;
    bool longLoca = false;
    // Each glyph's reach once walked (kUnwalked before), so shared parts are walked once.
    std::vector<int> reach;

    // Where glyph g's outline lies inside glyf; false when loca says nonsense.
    bool outline(unsigned g, size_t& at, size_t& size) const {
        const size_t a = longLoca ? r.u32(loca.at + 4 * g) : 2u * r.u16(loca.at + 2 * g);
        const size_t b =
            longLoca ? r.u32(loca.at + 4 * (g + 1)) : 2u * r.u16(loca.at + 2 * (g + 1));
        if (b < a || b > glyf.size) return false;
        at = glyf.at + a;
        size = b - a;
        return true;
    }
};

std::string checkDirectory(Face& f) {
    const Reader& r = f.r;
    const uint32_t version = r.u32(0);
    if (version == 0x4f54544f) return "outlines in the compact (CFF) form are not supported";
    if (version == 0x74746366) return "font collections are not supported";
    if (version != 0x00010000 && version != 0x74727565) return "not a TrueType font";
    const unsigned tables = r.u16(4);
    if (!r.fits(12, 16u * tables)) return "the table directory runs past the end";
    struct Want {
        const char* tag;
        Table Face::*table;
        size_t minSize;
    };
    const Want wanted[] = {
        {"cmap", &Face::cmap, 4}, {"head", &Face::head, 54}, {"hhea", &Face::hhea, 36},
        {"hmtx", &Face::hmtx, 4}, {"loca", &Face::loca, 2},  {"glyf", &Face::glyf, 0},
        {"maxp", &Face::maxp, 6}, {"kern", &Face::kern, 0},  {"GPOS", &Face::gpos, 10}};
    for (unsigned i = 0; i < tables; ++i) {
        const size_t record = 12 + 16u * i;
        for (const Want& w : wanted) {
            if (std::memcmp(r.data + record, w.tag, 4) != 0) continue;
            Table& t = f.*w.table;
            if (t.found) continue; // the rasteriser reads the first of a tag, so that is checked
            t = {r.u32(record + 8), r.u32(record + 12), true};
            if (!r.fits(t.at, t.size) || t.size < w.minSize)
                return std::string("the '") + w.tag + "' table is damaged";
        }
    }
    for (const Want& w : wanted)
        if (!(f.*w.table).found && std::strcmp(w.tag, "kern") != 0 &&
            std::strcmp(w.tag, "GPOS") != 0)
            return std::string("the '") + w.tag + "' table is missing";
    return "";
}

std::string checkMetrics(Face& f) {
    const Reader& r = f.r;
    f.glyphs = r.u16(f.maxp.at + 4);
    const int locaFormat = r.i16(f.head.at + 50);
    if (locaFormat != 0 && locaFormat != 1) return "the glyph index format is unknown";
    f.longLoca = locaFormat == 1;
    if (f.glyphs == 0) return "the font has no glyphs";
    if (f.loca.size < (f.glyphs + 1u) * (f.longLoca ? 4u : 2u)) return "the glyph index is short";
    // Text is scaled by the pixel height over ascent less descent.
    if (r.i16(f.hhea.at + 4) <= r.i16(f.hhea.at + 6))
        return "the face has no height (its ascent is not above its descent)";
    const unsigned longMetrics = r.u16(f.hhea.at + 34);
    if (longMetrics == 0) return "the 'hhea' table counts no metrics";
    const size_t need = longMetrics >= f.glyphs ? 4u * longMetrics
                                                : 4u * longMetrics + 2u * (f.glyphs - longMetrics);
    if (f.hmtx.size < need) return "the 'hmtx' table is short";
    if (f.kern.found && f.kern.size >= 4) {
        // The one kerning form the rasteriser reads: a pair list right after the headers.
        if (r.u16(f.kern.at + 2) >= 1 && f.kern.size >= 18 &&
            18 + 6u * r.u16(f.kern.at + 10) > f.kern.size)
            return "the 'kern' table is short";
    }
    return "";
}

// The rasteriser finds a character's segment by a binary search steered by the map's own
// search fields, not its segment count. Taking every step, it lands on segment
// rangeShift + searchRange/2 + searchRange/4 + ... (entrySelector halvings); that must be a
// segment. A map with the usual fields lands on the last one.
bool searchStaysInside(const Reader& r, size_t sub, unsigned segments) {
    unsigned range = r.u16(sub + 8) >> 1;
    const unsigned selector = r.u16(sub + 10);
    size_t furthest = r.u16(sub + 12) >> 1;
    for (unsigned k = 0; k < selector && range > 0; ++k) {
        range >>= 1;
        furthest += range;
    }
    return furthest < segments;
}

std::string checkCmap(const Face& f) {
    const Reader& r = f.r;
    const size_t base = f.cmap.at, end = f.cmap.at + f.cmap.size;
    const unsigned records = r.u16(base + 2);
    std::optional<unsigned> lookedUp; // the format of the map characters are looked up in
    if (4 + 8u * records > f.cmap.size) return "the 'cmap' table is short";
    for (unsigned i = 0; i < records; ++i) {
        const size_t record = base + 4 + 8u * i;
        const size_t sub = base + r.u32(record + 4);
        if (sub + 4 > end) return "a 'cmap' subtable lies outside it";
        const unsigned format = r.u16(sub);
        // The rasteriser looks characters up in the last Unicode map it finds, and stops on a
        // map of any kind but 0, 4, 6, 12 and 13 (a damaged file's format 2 map did).
        const unsigned platformId = r.u16(record), encoding = r.u16(record + 2);
        const bool used = platformId == 0 || (platformId == 3 && (encoding == 1 || encoding == 10));
        if (used) lookedUp = format;
        size_t need = 0;
        if (format == 0) need = 262;
        if (format == 6) need = 10 + 2u * r.u16(sub + 8);
        if (format == 12 || format == 13) need = 16 + 12u * r.u32(sub + 12);
        if (format == 4) {
            const unsigned segments = r.u16(sub + 6) / 2;
            need = 16 + 8u * segments;
            if (sub + need > end) return "a 'cmap' subtable is short";
            if (used && !searchStaysInside(r, sub, segments))
                return "a 'cmap' subtable's search runs outside it";
            // A segment that looks its glyphs up in the array must stay inside the table.
            const size_t starts = sub + 16 + 2u * segments, ranges = starts + 4u * segments;
            for (unsigned s = 0; s < segments; ++s) {
                const unsigned first = r.u16(starts + 2u * s), last = r.u16(sub + 14 + 2u * s);
                const unsigned offset = r.u16(ranges + 2u * s);
                if (offset == 0 || last < first) continue;
                if (ranges + 2u * s + offset + 2u * (last - first) + 2 > end)
                    return "a 'cmap' segment points outside it";
            }
        }
        if (sub + need > end) return "a 'cmap' subtable is short";
    }
    if (lookedUp && *lookedUp != 0 && *lookedUp != 4 && *lookedUp != 6 && *lookedUp != 12 &&
        *lookedUp != 13)
        return "its character map is of a kind (" + std::to_string(*lookedUp) +
               ") that cannot be read";
    return "";
}

// A glyph's reach: its largest coordinate (x or y, either sign) as the rasteriser reads it, which
// bounds every point of its drawn shape. kDamaged in its place when the outline is damaged.
constexpr int kDamaged = -1;

// A simple outline: contour ends, instructions, flags, then x and y, each within the glyph.
int simpleOutlineReach(const Reader& r, size_t at, size_t size, int contours) {
    const size_t end = at + size;
    size_t p = at + 10;
    if (p + 2u * contours + 2 > end) return kDamaged;
    unsigned previous = 0, lastStart = 0; // the last point, and the last contour's first one
    for (int c = 0; c < contours; ++c) {
        const unsigned last = r.u16(p + 2u * c);
        if (c > 0 && last <= previous) return kDamaged;
        lastStart = c > 0 ? previous + 1 : 0;
        previous = last;
    }
    const size_t points = previous + 1;
    p += 2u * contours;
    p += 2 + r.u16(p);
    std::vector<unsigned char> flags;
    flags.reserve(points);
    while (flags.size() < points) {
        if (p >= end) return kDamaged;
        const unsigned flag = r.data[p++];
        size_t repeat = 1;
        if (flag & 8) {
            if (p >= end) return kDamaged;
            repeat += r.data[p++];
        }
        flags.resize(std::min(points, flags.size() + repeat), static_cast<unsigned char>(flag));
    }
    // A contour starting off the curve has the rasteriser look at the point after it, which for
    // a lone last point is past the outline.
    if (lastStart == previous && !(flags.back() & 1)) return kDamaged;
    // x then y, each a step from the last point: a byte (sign in the flag), none, or a signed
    // short. The rasteriser stores each running sum as a short.
    int reach = 0;
    for (unsigned shortBit : {2u, 4u}) {
        const unsigned sameBit = shortBit << 3;
        int v = 0;
        for (unsigned char flag : flags) {
            if (flag & shortBit) {
                if (p >= end) return kDamaged;
                v += (flag & sameBit) ? r.data[p] : -r.data[p];
                p += 1;
            } else if (!(flag & sameBit)) {
                if (p + 2 > end) return kDamaged;
                v += r.i16(p);
                p += 2;
            }
            v = static_cast<int16_t>(v);
            reach = std::max(reach, std::abs(v));
        }
    }
    return reach;
}

// Walks glyph g and the glyphs it is built from; depth guards against cycles.
int glyphReach(Face& f, unsigned g, int depth) {
    if (depth > 8 || g >= f.glyphs) return kDamaged;
    if (f.reach[g] != kUnwalked) return f.reach[g];
    size_t at = 0, size = 0;
    if (!f.outline(g, at, size)) return kDamaged;
    if (size == 0) return f.reach[g] = 0;
    if (size < 10) return kDamaged;
    const int contours = f.r.i16(at);
    if (contours >= 0)
        return f.reach[g] = contours == 0 ? 0 : simpleOutlineReach(f.r, at, size, contours);
    const size_t end = at + size;
    size_t p = at + 10;
    int reach = 0;
    for (unsigned flags = 0x20; flags & 0x20;) {
        if (p + 4 > end) return kDamaged;
        flags = f.r.u16(p);
        const unsigned part = f.r.u16(p + 2);
        // The rasteriser places a part only by an offset; a part placed by matching points
        // stops it (and without its check, has it read the rest of the record out of step).
        if (!(flags & 2)) return kDamaged;
        const double dx = (flags & 1) ? f.r.i16(p + 4) : static_cast<int8_t>(f.r.data[p + 4]);
        const double dy = (flags & 1) ? f.r.i16(p + 6) : static_cast<int8_t>(f.r.data[p + 5]);
        p += 4 + ((flags & 1) ? 4 : 2);
        // The part's matrix (a b / c d), each entry a 2.14 fixed-point number.
        double a = 1, b = 0, c = 0, d = 1;
        auto entry = [&](size_t k) { return f.r.i16(p + 2 * k) / 16384.0; };
        if (flags & 8) {
            a = d = entry(0);
            p += 2;
        } else if (flags & 0x40) {
            a = entry(0);
            d = entry(1);
            p += 4;
        } else if (flags & 0x80) {
            a = entry(0), b = entry(1), c = entry(2), d = entry(3);
            p += 8;
        }
        if (p > end) return kDamaged;
        const int partReach = glyphReach(f, part, depth + 1);
        if (partReach == kDamaged) return kDamaged;
        // The rasteriser scales each placed point again by the length of its matrix column and
        // stores it as a short: a point that lands outside a short is undefined there.
        const double m = std::sqrt(a * a + b * b), n = std::sqrt(c * c + d * d);
        const double x = m * ((std::abs(a) + std::abs(c)) * partReach + std::abs(dx));
        const double y = n * ((std::abs(b) + std::abs(d)) * partReach + std::abs(dy));
        if (std::max(x, y) >= kShortLimit) return kDamaged;
        reach = std::max(reach, static_cast<int>(std::ceil(std::max(x, y))));
    }
    return f.reach[g] = reach;
}

// The largest index a glyph coverage table can give (-1 for none), or nothing when the table
// runs past end.
std::optional<long> coverageLast(const Reader& r, size_t at, size_t end) {
    if (at + 4 > end) return std::nullopt;
    const unsigned format = r.u16(at), count = r.u16(at + 2);
    if (format == 1) {
        if (at + 4 + 2u * count > end) return std::nullopt;
        return static_cast<long>(count) - 1;
    }
    if (format != 2) return -1;
    if (at + 4 + 6u * count > end) return std::nullopt;
    long last = -1;
    for (unsigned i = 0; i < count; ++i) {
        const size_t range = at + 4 + 6u * i;
        const unsigned first = r.u16(range), final = r.u16(range + 2);
        if (final >= first)
            last = std::max(last, static_cast<long>(r.u16(range + 4) + final - first));
    }
    return last;
}

bool classDefFits(const Reader& r, size_t at, size_t end) {
    if (at + 2 > end) return false;
    const unsigned format = r.u16(at);
    if (format == 1) return at + 6 <= end && at + 6 + 2u * r.u16(at + 4) <= end;
    if (format == 2) return at + 4 <= end && at + 4 + 6u * r.u16(at + 2) <= end;
    return true;
}

// Kerning by glyph positioning: the rasteriser reads pair adjustment lookups, and looks a pair
// set's offset and count up for any index the coverage gives before it compares that index with
// the number of pair sets, so every such index must lie inside.
std::string checkPositioning(const Face& f) {
    const Reader& r = f.r;
    const size_t base = f.gpos.at, end = f.gpos.at + f.gpos.size;
    if (!f.gpos.found || r.u16(base) != 1 || r.u16(base + 2) != 0) return "";
    const std::string damaged = "the 'GPOS' table is damaged";
    const size_t list = base + r.u16(base + 8);
    if (list + 2 > end || list + 2 + 2u * r.u16(list) > end) return damaged;
    for (unsigned i = 0; i < r.u16(list); ++i) {
        const size_t lookup = list + r.u16(list + 2 + 2u * i);
        if (lookup + 6 > end || lookup + 6 + 2u * r.u16(lookup + 4) > end) return damaged;
        if (r.u16(lookup) != 2) continue;
        for (unsigned k = 0; k < r.u16(lookup + 4); ++k) {
            const size_t sub = lookup + r.u16(lookup + 6 + 2u * k);
            if (sub + 4 > end) return damaged;
            const auto last = coverageLast(r, sub + r.u16(sub + 2), end);
            if (!last) return damaged;
            if (*last < 0) continue;
            if (sub + 16 > end) return damaged;
            const unsigned format = r.u16(sub);
            if (r.u16(sub + 4) != 4 || r.u16(sub + 6) != 0) continue; // the one kind it reads
            if (format == 1) {
                if (sub + 10 + 2u * (*last + 1) > end) return damaged;
                for (long c = 0; c <= *last; ++c) {
                    const size_t set = sub + r.u16(sub + 10 + 2u * c);
                    if (set + 2 > end) return damaged;
                    if (c < r.u16(sub + 8) && set + 2 + 4u * r.u16(set) > end) return damaged;
                }
            } else if (format == 2) {
                if (!classDefFits(r, sub + r.u16(sub + 8), end) ||
                    !classDefFits(r, sub + r.u16(sub + 10), end) ||
                    sub + 16 + 2u * r.u16(sub + 12) * r.u16(sub + 14) > end)
                    return damaged;
            }
        }
    }
    return "";
}

std::string check(Face& f) {
    if (f.r.size < 12) return "not a TrueType font";
    std::string e = checkDirectory(f);
    if (e.empty()) e = checkMetrics(f);
    if (e.empty()) e = checkCmap(f);
    if (e.empty()) e = checkPositioning(f);
    if (!e.empty()) return e;
    f.reach.assign(f.glyphs, kUnwalked);
    for (unsigned g = 0; g < f.glyphs; ++g)
        if (glyphReach(f, g, 0) == kDamaged) return "glyph " + std::to_string(g) + " is damaged";
    return "";
}

} // namespace

std::string checkTrueType(const unsigned char* data, size_t size) {
    Face face{{data, size}};
    return check(face);
}

int trueTypeGlyphCount(const unsigned char* data, size_t size) {
    Face face{{data, size}};
    return check(face).empty() ? static_cast<int>(face.glyphs) : 0;
}

std::string readFontFile(const std::string& path, std::vector<unsigned char>& out) {
    std::string bytes;
    if (auto e = readWholeFile(path, kMaxFontFileBytes, bytes); !e.empty()) return e;
    out.assign(bytes.begin(), bytes.end());
    if (auto e = checkTrueType(out.data(), out.size()); !e.empty()) {
        out.clear();
        return path + ": " + e;
    }
    return "";
}

} // namespace platform
