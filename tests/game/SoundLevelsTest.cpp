// What a player hears, recorded through --audio-out: the music of the menu and of a level at
// the level its clip is made to (a positional music source 6 m from the camera used to play
// the menu some 15 dB too quietly).
#include "support/TestWorld.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

namespace {

// RMS in dBFS of a 16-bit stereo WAV from `from` seconds on; -200 when there is nothing.
double rmsDbfs(const std::string& path, double from) {
    std::ifstream in(path, std::ios::binary);
    const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), {});
    size_t at = 12;
    while (at + 8 <= bytes.size() && std::memcmp(&bytes[at], "data", 4) != 0) {
        uint32_t size;
        std::memcpy(&size, &bytes[at + 4], 4);
        at += 8 + size;
    }
    at += 8;
    const size_t start = at + static_cast<size_t>(from * 44100) * 4;
    double sum = 0;
    size_t n = 0;
    for (size_t i = start; i + 2 <= bytes.size(); i += 2, ++n) {
        int16_t v;
        std::memcpy(&v, &bytes[i], 2);
        sum += (v / 32768.0) * (v / 32768.0);
    }
    return n && sum > 0 ? 10 * std::log10(sum / n) : -200;
}

} // namespace

TEST(SoundLevels, MusicPlaysAtItsOwnLevelWhereverTheCameraIs) {
    struct Case {
        const char* scene;
        double low, high; // dBFS, heard in stereo (the music clips are made at about -18)
    };
    for (const Case& c : {Case{"Menu", -33, -25}, Case{"Level1", -29, -21}}) {
        SCOPED_TRACE(c.scene);
        test::TempDir dir;
        const std::string wav = dir.file("out.wav");
        const std::string cmd = std::string(CC_BINARY_DIR) + "/cone-courier --headless --scene " +
                                c.scene + " --seconds 4 --ads none --audio-out " + wav +
                                " --prefs " + dir.file("p.db") + " --log " + dir.file("game.log") +
                                " >/dev/null 2>&1";
        ASSERT_EQ(std::system(cmd.c_str()), 0);
        const double level = rmsDbfs(wav, 1);
        if (level < -150) GTEST_SKIP() << "no loopback device: nothing recorded";
        EXPECT_GE(level, c.low);
        EXPECT_LE(level, c.high);
    }
}
