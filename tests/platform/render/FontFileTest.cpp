#include "platform/render/FontFile.h"
#include "platform/render/Font.h"

#include "support/TestWorld.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>

using platform::checkTrueType;

namespace {

const char* kFace = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

std::vector<unsigned char> readBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeBytes(const std::string& path, const std::vector<unsigned char>& bytes) {
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
}

void put16(std::vector<unsigned char>& d, size_t at, unsigned v) {
    d[at] = static_cast<unsigned char>(v >> 8);
    d[at + 1] = static_cast<unsigned char>(v);
}
void put32(std::vector<unsigned char>& d, size_t at, uint32_t v) {
    put16(d, at, v >> 16);
    put16(d, at + 2, v & 0xffff);
}
unsigned get16(const std::vector<unsigned char>& d, size_t at) {
    return d[at] << 8 | d[at + 1];
}
uint32_t get32(const std::vector<unsigned char>& d, size_t at) {
    return get16(d, at) << 16 | get16(d, at + 2);
}
// The directory record of a table.
size_t record(const std::vector<unsigned char>& d, const char* tag) {
    for (unsigned i = 0; i < get16(d, 4); ++i)
        if (std::memcmp(&d[12 + 16 * i], tag, 4) == 0) return 12 + 16 * i;
    ADD_FAILURE() << tag;
    return 0;
}
size_t tableAt(const std::vector<unsigned char>& d, const char* tag) {
    return get32(d, record(d, tag) + 8);
}

// Where the first composite glyph placing its first part by a pair of shorts begins.
size_t compositeWithShortOffsets(const std::vector<unsigned char>& d) {
    const size_t glyf = tableAt(d, "glyf"), loca = tableAt(d, "loca"); // the long index form
    for (size_t g = 0; g < get16(d, tableAt(d, "maxp") + 4); ++g) {
        const size_t at = glyf + get32(d, loca + 4 * g);
        if (get32(d, loca + 4 * (g + 1)) > get32(d, loca + 4 * g) && (get16(d, at) & 0x8000) &&
            (get16(d, at + 10) & 3) == 3)
            return at;
    }
    ADD_FAILURE() << "no composite glyph";
    return 0;
}

// Calls f with the start of each character map subtable of the given format.
void eachMap(std::vector<unsigned char>& d, unsigned format, const std::function<void(size_t)>& f) {
    const size_t cmap = tableAt(d, "cmap");
    for (unsigned i = 0; i < get16(d, cmap + 2); ++i) {
        const size_t sub = cmap + get32(d, cmap + 4 + 8 * i + 4);
        if (get16(d, sub) == format) f(sub);
    }
}

struct Damage {
    const char* name;
    std::function<void(std::vector<unsigned char>&)> apply;
};

// Each damage, made to the shipped face, sends the rasteriser outside the data.
const Damage kDamages[] = {
    {"only the first 16 bytes", [](auto& d) { d.resize(16); }},
    {"cut in half", [](auto& d) { d.resize(d.size() / 2); }},
    {"a directory of more tables than the file holds",
     [](auto& d) {
         d.resize(4096);
         put16(d, 4, 0xffff);
     }},
    {"a table past the end", [](auto& d) { put32(d, record(d, "glyf") + 8, 0x7fffff00); }},
    {"compact outlines", [](auto& d) { put32(d, 0, 0x4f54544f); }},
    {"more glyphs than the index holds", [](auto& d) { put16(d, tableAt(d, "maxp") + 4, 0xffff); }},
    {"a glyph past the outlines",
     [](auto& d) {
         const size_t loca = tableAt(d, "loca"); // DejaVu's index is the long form
         put32(d, loca + 4 * 40, 0x7ffffff0);
     }},
    {"an outline with a million points",
     [](auto& d) {
         const size_t glyf = tableAt(d, "glyf"), loca = tableAt(d, "loca");
         const size_t at = glyf + get32(d, loca + 4 * 36); // a simple glyph ("A")
         put16(d, at + 10 + 2 * (get16(d, at) - 1), 0xfff0);
     }},
    {"metrics for fewer glyphs than there are",
     [](auto& d) { put32(d, record(d, "hmtx") + 12, 8); }},
    {"a character map segment that points outside",
     [](auto& d) {
         eachMap(d, 4, [&](size_t sub) {
             const unsigned segments = get16(d, sub + 6) / 2;
             put16(d, sub + 16 + 6 * segments, 0xfffe); // first segment's range offset
             put16(d, sub + 14, 0xfff0);                // and its last character
         });
     }},
    {"a short metrics table listed before the real one", // the rasteriser reads the first
     [](auto& d) { std::memcpy(&d[record(d, "gasp")], "hmtx", 4); }},
    {"a character map of a kind the rasteriser stops on",
     [](auto& d) {
         const size_t cmap = tableAt(d, "cmap");
         for (unsigned i = 0; i < get16(d, cmap + 2); ++i)
             put16(d, cmap + get32(d, cmap + 4 + 8 * i + 4), 2);
     }},
    {"a face of no height", // the text scale divides by it
     [](auto& d) { put16(d, tableAt(d, "hhea") + 6, get16(d, tableAt(d, "hhea") + 4)); }},
    {"a composite part placed past what a short holds",
     [](auto& d) { put16(d, compositeWithShortOffsets(d) + 10 + 4, 0x7fff); }},
    {"a composite part placed by matching points",
     [](auto& d) {
         const size_t part = compositeWithShortOffsets(d) + 10;
         put16(d, part, get16(d, part) & ~2u);
     }},
    {"a character map whose search runs past its segments",
     [](auto& d) {
         // The 16-bit map is the one read once the full-range map is moved to another platform.
         const size_t cmap = tableAt(d, "cmap");
         for (unsigned i = 0; i < get16(d, cmap + 2); ++i)
             if (get16(d, cmap + get32(d, cmap + 4 + 8 * i + 4)) == 12)
                 put16(d, cmap + 4 + 8 * i, 1);
         eachMap(d, 4, [&](size_t sub) { put16(d, sub + 12, 0xfffe); });
     }},
};

TEST(FontFile, TheShippedFacesPass) {
    for (const char* name : {"DejaVuSans.ttf", "DejaVuSans-Bold.ttf"}) {
        const auto data = readBytes(std::string("/usr/share/fonts/truetype/dejavu/") + name);
        ASSERT_FALSE(data.empty()) << name;
        EXPECT_EQ(checkTrueType(data.data(), data.size()), "") << name;
        EXPECT_GT(platform::trueTypeGlyphCount(data.data(), data.size()), 1000) << name;
    }
}

TEST(FontFile, DamagedFacesAreRefusedWithAReason) {
    const auto good = readBytes(kFace);
    for (const Damage& damage : kDamages) {
        auto data = good;
        damage.apply(data);
        EXPECT_NE(checkTrueType(data.data(), data.size()), "") << damage.name;
    }
    // Found by fuzzing: an outline whose last contour is a single point off the curve, which
    // has the rasteriser read the point after it.
    const auto lone = readBytes(CC_SOURCE_DIR "/fuzz/corpus/ttf/lone-off-curve-point.ttf");
    ASSERT_FALSE(lone.empty());
    EXPECT_EQ(checkTrueType(lone.data(), lone.size()).find("glyph "), 0u);
}

// A changed face that still passes the checks, loaded from a file in dir.
std::shared_ptr<platform::Font> loadPassing(const std::vector<unsigned char>& bytes,
                                            test::TempDir& dir, platform::Atlas& atlas) {
    EXPECT_EQ(checkTrueType(bytes.data(), bytes.size()), "");
    writeBytes(dir.file("Changed.ttf"), bytes);
    std::string error;
    auto font = platform::Font::load(dir.file("Changed.ttf"), atlas, error);
    EXPECT_NE(font, nullptr) << error;
    return font;
}

// A damaged copy in the game's font folder: text is drawn with the system's face, and the
// log says so once. The menu pictures do the same.
TEST(FontFile, ADamagedFontFallsBackWithOneLine) {
    test::TempDir dir;
    auto bytes = readBytes(kFace);
    bytes.resize(16);
    writeBytes(dir.file("Bad.ttf"), bytes);
    platform::Atlas atlas(256);
    std::string error;
    EXPECT_EQ(platform::Font::load(dir.file("Bad.ttf"), atlas, error), nullptr);
    EXPECT_NE(error.find("Bad.ttf"), std::string::npos) << error;
    EXPECT_EQ(platform::Font::load(dir.path(), atlas, error), nullptr);
    EXPECT_NE(error.find("is a folder"), std::string::npos) << error;
    auto font = platform::Font::load(kFace, atlas, error);
    ASSERT_NE(font, nullptr) << error;
    EXPECT_GT(font->measure("Cone \xe2\x82\xac \xf0\x9f\x8d\xa6", 24), 0);
}

// A character map may name glyphs outside the face and still pass the check: the range maps
// give a glyph as a start plus an offset, which can land past the last glyph or, summed past
// the largest int, below the first. Those characters draw as the missing glyph.
TEST(FontFile, CharactersMappedOutsideTheFaceDrawAsTheMissingGlyph) {
    auto bytes = readBytes(kFace);
    eachMap(bytes, 12, [&](size_t sub) {
        for (uint32_t g = 0; g < get32(bytes, sub + 12); ++g)
            put32(bytes, sub + 16 + 12 * g + 8, g % 2 ? 0x7ffffff0u : 0xb4700000u);
    });
    test::TempDir dir;
    platform::Atlas atlas(256);
    auto font = loadPassing(bytes, dir, atlas);
    ASSERT_NE(font, nullptr);
    const float missing = font->measure("\xf4\x8f\xbf\xbd", 24); // U+10FFFD, in no face
    EXPECT_GT(missing, 0);
    EXPECT_FLOAT_EQ(font->measure("Cone 0123 \xe2\x82\xac", 24), 11 * missing); // 11 characters
}

// The box a glyph states can be smaller than its outline (real faces scale composite parts out
// of theirs). Its bitmap still holds the whole outline: here "A" says it is no higher than its
// baseline, which once stopped the rasteriser on the outline lying wholly above the bitmap.
TEST(FontFile, AGlyphOutsideItsStatedBoxIsDrawnWhole) {
    auto bytes = readBytes(kFace);
    const size_t a = tableAt(bytes, "glyf") + get32(bytes, tableAt(bytes, "loca") + 4 * 36);
    put16(bytes, a + 8, 0); // its top
    test::TempDir dir;
    platform::Atlas atlas(256);
    std::string error;
    auto low = loadPassing(bytes, dir, atlas);
    auto face = platform::Font::load(kFace, atlas, error);
    ASSERT_TRUE(low && face) << error;
    std::vector<platform::GlyphQuad> stated, drawn;
    face->layout("A", 24, {0, 0, 100, 40}, platform::TextAnchor::MiddleCenter, false, stated);
    low->layout("A", 24, {0, 0, 100, 40}, platform::TextAnchor::MiddleCenter, false, drawn);
    ASSERT_EQ(stated.size(), 1u);
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_EQ(drawn[0].min, stated[0].min);
    EXPECT_EQ(drawn[0].max, stated[0].max);
}

} // namespace
