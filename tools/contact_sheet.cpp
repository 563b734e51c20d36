// Lays screenshots out on one labelled sheet (scripts/contact-sheet): each picture shrunk into a
// tile of its own, whole and centred, with its label under it.
//
//   cc-contact-sheet OUT.png COLUMNS FONT.ttf LABEL PICTURE [LABEL PICTURE]...
//
// A picture that is missing or unreadable leaves a grey tile, so a screen that failed to draw
// shows as a gap rather than shifting the rows.
#include <stb_image.h>
#include <stb_image_write.h>
#include <stb_truetype.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

// A tile holds a 16:9 picture at 320 x 180 and a line of label; 4:3 and 16:10 ones stand in it
// whole, with bars beside them.
constexpr int kPictureW = 320, kPictureH = 180;
constexpr int kLabelH = 20, kGap = 8;
constexpr int kTileW = kPictureW + kGap, kTileH = kPictureH + kLabelH + kGap;
constexpr float kLabelPixels = 14;
const uint8_t kBackground[3] = {32, 32, 40};
const uint8_t kMissing[3] = {80, 80, 80};

struct Sheet {
    int width, height;
    std::vector<uint8_t> rgb;
    void put(int x, int y, const uint8_t* c, float a = 1) {
        if (x < 0 || y < 0 || x >= width || y >= height) return;
        uint8_t* p = &rgb[(static_cast<size_t>(y) * width + x) * 3];
        for (int i = 0; i < 3; ++i)
            p[i] = static_cast<uint8_t>(p[i] + (c[i] - p[i]) * a + 0.5f);
    }
};

// The picture shrunk by averaging the source pixels under each tile pixel (box filter).
void drawPicture(Sheet& s, int x0, int y0, const char* file) {
    int w = 0, h = 0, n = 0;
    uint8_t* src = stbi_load(file, &w, &h, &n, 3);
    if (!src) {
        for (int y = 0; y < kPictureH; ++y)
            for (int x = 0; x < kPictureW; ++x)
                s.put(x0 + x, y0 + y, kMissing);
        return;
    }
    const float k = std::min(static_cast<float>(kPictureW) / w, static_cast<float>(kPictureH) / h);
    const int tw = std::max(1, static_cast<int>(w * k)), th = std::max(1, static_cast<int>(h * k));
    const int ox = x0 + (kPictureW - tw) / 2, oy = y0 + (kPictureH - th) / 2;
    for (int y = 0; y < th; ++y)
        for (int x = 0; x < tw; ++x) {
            const int sx0 = x * w / tw, sx1 = std::max(sx0 + 1, (x + 1) * w / tw);
            const int sy0 = y * h / th, sy1 = std::max(sy0 + 1, (y + 1) * h / th);
            unsigned sum[3] = {0, 0, 0}, count = 0;
            for (int sy = sy0; sy < sy1; ++sy)
                for (int sx = sx0; sx < sx1; ++sx, ++count)
                    for (int i = 0; i < 3; ++i)
                        sum[i] += src[(static_cast<size_t>(sy) * w + sx) * 3 + i];
            const uint8_t c[3] = {static_cast<uint8_t>(sum[0] / count),
                                  static_cast<uint8_t>(sum[1] / count),
                                  static_cast<uint8_t>(sum[2] / count)};
            s.put(ox + x, oy + y, c);
        }
    stbi_image_free(src);
}

void drawLabel(Sheet& s, const stbtt_fontinfo& font, int x0, int baseline, const std::string& t) {
    const float scale = stbtt_ScaleForPixelHeight(&font, kLabelPixels);
    const uint8_t white[3] = {235, 235, 240};
    float x = static_cast<float>(x0);
    for (unsigned char ch : t) {
        int advance = 0, bearing = 0, gw = 0, gh = 0, gx = 0, gy = 0;
        stbtt_GetCodepointHMetrics(&font, ch, &advance, &bearing);
        uint8_t* g = stbtt_GetCodepointBitmap(&font, scale, scale, ch, &gw, &gh, &gx, &gy);
        for (int y = 0; y < gh; ++y)
            for (int i = 0; i < gw; ++i)
                if (const int px = static_cast<int>(x) + gx + i; px < x0 + kPictureW)
                    s.put(px, baseline + gy + y, white, g[y * gw + i] / 255.0f);
        stbtt_FreeBitmap(g, nullptr);
        x += advance * scale;
    }
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 6 || (argc - 4) % 2 != 0) {
        std::fprintf(stderr, "usage: %s OUT.png COLUMNS FONT.ttf LABEL PICTURE...\n", argv[0]);
        return 2;
    }
    const int columns = std::atoi(argv[2]);
    std::ifstream in(argv[3], std::ios::binary);
    const std::vector<unsigned char> ttf{std::istreambuf_iterator<char>(in), {}};
    stbtt_fontinfo font;
    if (columns < 1 || ttf.empty() || !stbtt_InitFont(&font, ttf.data(), 0)) {
        std::fprintf(stderr, "%s: bad column count or font\n", argv[0]);
        return 2;
    }
    const int tiles = (argc - 4) / 2;
    const int rows = (tiles + columns - 1) / columns;
    Sheet s{columns * kTileW + kGap, rows * kTileH + kGap, {}};
    s.rgb.resize(static_cast<size_t>(s.width) * s.height * 3);
    for (size_t i = 0; i < s.rgb.size(); ++i)
        s.rgb[i] = kBackground[i % 3];
    for (int t = 0; t < tiles; ++t) {
        const int x = kGap + (t % columns) * kTileW, y = kGap + (t / columns) * kTileH;
        drawPicture(s, x, y, argv[5 + 2 * t]);
        drawLabel(s, font, x, y + kPictureH + kLabelH - 6, argv[4 + 2 * t]);
    }
    if (!stbi_write_png(argv[1], s.width, s.height, 3, s.rgb.data(), s.width * 3)) {
        std::fprintf(stderr, "%s: cannot write %s\n", argv[0], argv[1]);
        return 1;
    }
    return 0;
}
