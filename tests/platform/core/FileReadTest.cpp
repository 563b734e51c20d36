// Files are read only when they are regular files within the limit of their kind: what is not
// gives an error naming the path, quickly, without reading on.
#include "platform/core/FileRead.h"
#include "platform/audio/WavLoader.h"
#include "platform/core/JsonFile.h"
#include "platform/render/Texture.h"
#include "support/TestWorld.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

using namespace platform;

namespace {

namespace fs = std::filesystem;

TEST(FileRead, WhatIsNotARegularFileWithinTheLimitIsRefused) {
    struct Case {
        const char* name;
        std::function<void(const std::string&)> make;
        const char* error; // "" when the read succeeds
    };
    const Case cases[] = {
        {"a small file", [](auto& p) { std::ofstream(p) << "0123456789"; }, ""},
        {"exactly the limit", [](auto& p) { std::ofstream(p) << std::string(64, 'x'); }, ""},
        {"one byte over", [](auto& p) { std::ofstream(p) << std::string(65, 'x'); },
         ": larger than 64 bytes (65 bytes)"},
        {"an empty file", [](auto& p) { std::ofstream{p}; }, ""},
        {"missing", [](auto&) {}, ": cannot open (No such file or directory)"},
        {"a folder", [](auto& p) { fs::create_directory(p); }, ": is a folder, not a file"},
        {"a link to /dev/zero", [](auto& p) { fs::create_symlink("/dev/zero", p); },
         ": is not a regular file"},
        {"a link to itself", [](auto& p) { fs::create_symlink(p, p); }, ": cannot open ("},
        {"a pipe with no writer", [](auto& p) { ::mkfifo(p.c_str(), 0600); },
         ": is not a regular file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempDir dir;
        const std::string path = dir.file("data.json");
        c.make(path);
        std::string text = "left over";
        const std::string e = readWholeFile(path, 64, text);
        if (*c.error == 0) {
            EXPECT_EQ(e, "");
            EXPECT_LE(text.size(), 64u);
            EXPECT_EQ(checkReadable(path, 64), "");
        } else {
            EXPECT_EQ(e.find(path + c.error), 0u) << e;
            EXPECT_EQ(text, "");
            EXPECT_EQ(checkReadable(path, 64).find(path + c.error), 0u);
        }
        EXPECT_EQ(pathPresent(path), std::string(c.name) != "missing");
    }
}

// The JSON reader goes through the same door: an endless file is an error naming that file.
TEST(FileRead, JsonFilesAreReadWithTheirLimit) {
    test::TempDir dir;
    const std::string path = dir.file("scene.json");
    fs::create_symlink("/dev/zero", path);
    nlohmann::json j = 1;
    const std::string e = readJsonFile(path, j);
    EXPECT_EQ(e, path + ": is not a regular file");
    EXPECT_TRUE(j.is_null());
}

// Pictures and sounds too: their decoders are handed the bytes, never the path.
TEST(FileRead, PicturesAndSoundsAreReadWithTheirLimit) {
    test::TempDir dir;
    fs::create_symlink("/dev/zero", dir.file("endless.png"));
    fs::create_directory(dir.file("folder.wav"));
    std::string error;
    EXPECT_EQ(Texture::load(dir.file("endless.png"), error), nullptr);
    EXPECT_EQ(error, dir.file("endless.png") + ": is not a regular file");
    EXPECT_EQ(loadWavClip(dir.file("folder.wav"), "Folder", error), nullptr);
    EXPECT_EQ(error, dir.file("folder.wav") + ": is a folder, not a file");
    // And what they read still decodes.
    EXPECT_NE(loadWavClip(CC_SOURCE_DIR "/fuzz/corpus/wav/tick.wav", "Tick", error), nullptr)
        << error;
    auto picture = Texture::load(CC_SOURCE_DIR "/fuzz/corpus/png/tiny.png", error);
    ASSERT_NE(picture, nullptr) << error;
    EXPECT_GT(picture->width(), 0);
}

// Pictures the decoder refuses, each with its reason in words. Found by fuzzing: an empty data
// chunk made the decoder copy nothing into a buffer it had not made (undefined behaviour, which
// stops the sanitizer build), an unknown chunk's reason quoted its raw name bytes, and a 16-byte
// header of another format claimed a 64000 x 52000 picture and took half a minute to refuse.
TEST(FileRead, PicturesThatCannotBeReadAreRefusedInWords) {
    std::string png(CC_SOURCE_DIR "/fuzz/corpus/png/empty-data-chunk.png");
    // The signature and a header chunk for a picture of w x 1 pixels (the checksum is not read).
    auto header = [](uint32_t w) {
        std::string h("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR", 16);
        for (int shift = 24; shift >= 0; shift -= 8)
            h += static_cast<char>(w >> shift);
        h += std::string("\0\0\0\x01\x08\x06\0\0\0\0\0\0\0", 13);
        return h;
    };
    struct Case {
        const char* name;
        std::string bytes; // empty: read the corpus file
        const char* reason;
    };
    const Case cases[] = {
        {"an empty data chunk, then an unknown one", "",
         "PNG not supported: unknown PNG chunk type"},
        {"wider than 8192", header(8193), "Very large image (corrupt?)"},
        {"a run-length picture of another format",
         std::string("\x2a\0\x0a\0\0\x0a\0\0\x05\0\0\x1b\xfb\xb1\xcb\x0f", 16) +
             std::string(64, '\x0f'),
         "Image not of any known type, or corrupt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempDir dir;
        std::string path = png;
        if (!c.bytes.empty()) {
            path = dir.file("picture.png");
            std::ofstream(path, std::ios::binary) << c.bytes;
        }
        std::string error;
        EXPECT_EQ(Texture::load(path, error), nullptr);
        EXPECT_EQ(error, path + ": cannot read picture (" + c.reason + ")");
    }
}

} // namespace
