#pragma once

#include <string_view>

namespace platform {

// How much a device is asked to draw. A renderer that runs on the processor is found out at
// start and gets Low, as a weak phone would; `--quality` overrides the choice.
enum class Quality { Low, Medium, High };

struct QualityTier {
    const char* name;
    int samples;          // multisampling, at most
    int shadowSize;       // texels along each side of the sun's shadow map
    bool filteredShadows; // one filtered comparison of 2x2 texels rather than nine of one
    int shadowDepthBits;  // 16 halves the map; its 3 mm steps stay far below the bias
    float particleShare;  // of each effect's particles that are emitted
    int scenePixels;      // the 3D is drawn at no more pixels than this, the UI sharp (0: all)
    bool lampMap;         // lamps light through a map of their light on the ground (LampMap)
};

// Low's shadow texel is 11 cm on the 56 m square the sun covers: the bicycle's shadow keeps
// its rider and wheels, only softer, and the map holds 0.5 MB instead of 2. Every multisample
// and every extra texel is paid for per pixel on the CPU. On a screen larger than 1280x720 low
// draws its 3D at as many pixels as there (a 2400x1080 phone's at 60 % a side), stretched under
// a sharp UI: the world softer, 2.5 times fewer 3D fragments, and its own 7.4 MB of colour and
// depth instead of the window's 10.4 MB depth. Low's lamps light through a map of their light on
// the ground: a quarter of a night level's frame was each pixel working its lamps out.
inline constexpr QualityTier kQualityTiers[] = {
    {"low", 1, 512, true, 16, 0.5f, 1280 * 720, true},
    {"medium", 2, 1024, true, 24, 1.0f, 0, false},
    {"high", 4, 2048, false, 24, 1.0f, 0, false},
};

inline const QualityTier& qualityTier(Quality q) {
    return kQualityTiers[static_cast<int>(q)];
}

inline bool parseQuality(std::string_view name, Quality& out) {
    for (int i = 0; i < 3; ++i)
        if (name == kQualityTiers[i].name) {
            out = static_cast<Quality>(i);
            return true;
        }
    return false;
}

} // namespace platform
