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

} // namespace
