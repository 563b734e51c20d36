#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace platform {

// The rasteriser trusts every offset and count in a font file, so a damaged one reads far
// outside it. These checks walk what it will read: the table directory, the tables it needs,
// the glyph index, the character map's search and every glyph outline (composite glyphs
// included, with no cycles, each part placed where a short coordinate still holds it).
// Outlines in the compact (CFF) form and font collections are refused. Returns "" or why the
// data is not a usable font.
std::string checkTrueType(const unsigned char* data, size_t size);

// Reads a font file within the size limit and checks it. "" or an error naming the file.
std::string readFontFile(const std::string& path, std::vector<unsigned char>& out);

// The glyph count the checks found (0 for data that failed them).
int trueTypeGlyphCount(const unsigned char* data, size_t size);

} // namespace platform
