// Arbitrary bytes as a font file: loaded, measured and drawn into an atlas.
#include "FuzzFile.h"
#include "FuzzSupport.h"
#include "platform/render/Font.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string path = fuzz::writeInput(data, size, ".ttf");
    platform::Atlas atlas(256);
    std::string error;
    auto font = platform::Font::load(path, atlas, error);
    if (font) {
        std::vector<platform::GlyphQuad> quads;
        font->layout("Cone Courier 0123 \xc3\xa9\xe2\x82\xac", 18, {0, 0, 200, 60},
                     platform::TextAnchor::MiddleCenter, true, quads);
    }
    std::remove(path.c_str());
    return 0;
}
