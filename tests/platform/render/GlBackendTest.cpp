#include "platform/render/GlBackend.h"
#include "platform/app/CommandLine.h"
#include "platform/app/SdlHost.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/render/Shapes.h"
#include "platform/render/Texture.h"
#include "support/GlDriver.h"

#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <array>

#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

namespace {

using platform::Texture;

// A hidden window's context of this size, with its back end.
struct Offscreen {
    platform::Log::Capture log;
    platform::Engine engine;
    std::string error;
    std::unique_ptr<platform::SdlHost> host;
    explicit Offscreen(int size, std::optional<platform::Quality> quality = {}) {
        test::pinGlDriver();
        platform::AppOptions options;
        options.width = options.height = size;
        options.quality = quality;
        host = platform::SdlHost::create(engine, options, true, error);
    }
};

// A camera at the origin looking along +z and a sun whose map covers `sunReach` metres either
// side of it.
platform::SceneFrame sunlitFrame(float sunReach = 2.0f) {
    platform::SceneFrame frame;
    frame.hasCamera = frame.hasSun = frame.sunShadows = true;
    frame.projection = glm::perspectiveLH_NO(1.0f, 1.0f, 0.3f, 100.0f);
    frame.sunViewProjection =
        glm::orthoLH_NO(-sunReach, sunReach, -sunReach, sunReach, -10.0f, 10.0f);
    return frame;
}

// The whole of `mesh` drawn at `at`.
platform::DrawItem wholeMeshAt(const platform::Mesh& mesh, const platform::Material& material,
                               platform::Vec3 at) {
    platform::DrawItem item;
    item.mesh = &mesh;
    item.count = static_cast<uint32_t>(mesh.vertices.size());
    item.model = glm::translate(platform::Mat4(1), at);
    item.material = &material;
    return item;
}

// A box in front of the camera lit by nothing but lamps (no sun, no sky light), and a point
// lamp between the camera and its near face; the frame has no lamps until a test adds them.
struct LampLitBox {
    std::shared_ptr<platform::Mesh> mesh = platform::shapes::box({1, 1, 1}, 0xffffffffu);
    platform::Material material;
    platform::SceneFrame frame;
    platform::LampData lamp;
    LampLitBox() {
        frame.hasCamera = true;
        frame.projection = glm::perspectiveLH_NO(1.0f, 1.0f, 0.3f, 100.0f);
        frame.ambient = 0;
        frame.opaque.push_back(wholeMeshAt(*mesh, material, {0, 0, 3}));
        lamp.position = {0, 0, 1.5f};
        lamp.color = {1, 1, 1};
        lamp.range = 5;
    }
};

// `texture` over the whole of a frame `size` pixels square, as the overlay draws it.
platform::QuadBatch wholeFrame(const Texture* texture, float size) {
    platform::QuadBatch batch;
    batch.texture = texture;
    const uint32_t white = 0xffffffffu;
    const platform::QuadVertex tl{{0, 0, 0}, {0, 0}, white}, tr{{size, 0, 0}, {1, 0}, white},
        bl{{0, size, 0}, {0, 1}, white}, br{{size, size, 0}, {1, 1}, white};
    batch.vertices = {tl, tr, br, tl, br, bl};
    return batch;
}

// A frame 32 pixels square: a red box over the centre of a sunlit scene whose horizon is blue
// (fog green), and a white overlay over its top-left 4x4 pixels.
struct BoxUnderCorner {
    std::shared_ptr<platform::Mesh> mesh = platform::shapes::box({1, 1, 1}, 0xffffffffu);
    platform::Material red;
    platform::SceneFrame frame = sunlitFrame();
    Texture white{1, 1};
    platform::QuadBatch corner = wholeFrame(&white, 4);
    BoxUnderCorner() {
        red.color = {1, 0, 0, 1};
        red.unlit = true;
        frame.opaque.push_back(wholeMeshAt(*mesh, red, {0, 0, 3}));
        frame.skyHorizon = {0, 0, 1};
        frame.fogColor = {0, 1, 0};
        white.setPixel(0, 0, 0xffffffffu);
    }
};

TEST(Texture, StoresRowsDownToTheLowestWrittenOne) {
    struct Case {
        int height, writtenRow, stored;
    } cases[] = {
        {2048, -1, 1},                      // nothing written
        {2048, 0, 2},                       // a spare zero row below the written one
        {2048, 1, 3},                       // exact while short
        {2048, 140, 144},                   // to a sixteenth of the next power of two
        {1024, 523, 576},                   // just past one: far less than the next
        {2048, 126, 128},                   // a power of two itself
        {2048, 2046, 2048},                 // never past the height
        {2048, 2047, 2048}, {100, 97, 100}, // a height that is no power of two
        {2048, 5000, 1},                    // outside: ignored
    };
    for (const Case& c : cases) {
        Texture t(16, c.height);
        if (c.writtenRow >= 0) t.setPixel(3, c.writtenRow, 0x11223344u);
        EXPECT_EQ(t.storedRows(), c.stored) << c.height << " " << c.writtenRow;
    }
    Texture t(4, 64);
    t.setPixel(1, 0, 0x01020304u);
    t.setPixel(2, 9, 0x05060708u); // grows: the earlier pixel stays
    ASSERT_EQ(t.storedRows(), 11);
    const Texture& read = t;
    EXPECT_EQ(read.pixels()[4 + 3], 0x04);
    EXPECT_EQ(read.pixels()[(9 * 4 + 2) * 4], 0x05);
    t.pixels(); // writing the whole picture makes every row real
    EXPECT_EQ(t.storedRows(), 64);
}

// A block write is the same as writing its pixels one by one, clipped at every edge.
TEST(Texture, BlockWriteMatchesPixelWrites) {
    std::vector<uint32_t> block(5 * 3);
    for (size_t i = 0; i < block.size(); ++i)
        block[i] = 0x01020304u * static_cast<uint32_t>(i + 1);
    const std::pair<int, int> corners[] = {{2, 3}, {-2, -1}, {6, 14}, {-9, 0}, {0, 20}};
    for (auto [x, y] : corners) {
        Texture one(8, 16), each(8, 16);
        one.setPixels(x, y, 5, 3, block.data(), 5);
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 5; ++c)
                each.setPixel(x + c, y + r, block[r * 5 + c]);
        ASSERT_EQ(one.storedRows(), each.storedRows()) << x << "," << y;
        const Texture &a = one, &b = each;
        EXPECT_TRUE(std::equal(a.pixels(), a.pixels() + 8 * a.storedRows() * 4, b.pixels()))
            << x << "," << y;
    }
}

// A picture painted in code: a red row 0 and a green row 5 (so 8 rows stored), counting how
// often it was painted.
struct Painted {
    int paints = 0;
    std::shared_ptr<Texture> texture = std::make_shared<Texture>(16, 16);
    Painted() {
        paint(*texture);
        paints = 0;
        texture->setRemake([this](Texture& t) { paint(t); });
    }
    void paint(Texture& t) {
        ++paints;
        for (int x = 0; x < 16; ++x) {
            t.setPixel(x, 0, 0xff0000ffu);
            t.setPixel(x, 5, 0x00ff00ffu);
        }
    }
    std::vector<uint8_t> bytes() const {
        const Texture& t = *texture;
        return {t.pixels(), t.pixels() + 16 * t.storedRows() * 4};
    }
};

// Released pixels come back as they were when anything asks for them, and only a picture that
// can be made again lets them go.
TEST(Texture, ReleasedPixelsAreMadeAgainWhenAskedFor) {
    Painted p;
    const std::vector<uint8_t> before = p.bytes();
    ASSERT_EQ(p.texture->storedRows(), 7);
    p.texture->release();
    EXPECT_TRUE(p.texture->released());
    EXPECT_EQ(p.texture->storedRows(), 7);
    EXPECT_EQ(p.paints, 0);
    EXPECT_EQ(p.bytes(), before); // read: made again
    EXPECT_EQ(p.paints, 1);
    EXPECT_FALSE(p.texture->released());
    p.texture->release();
    p.texture->setPixel(2, 3, 0x0000ffffu); // written: made again first, then written
    EXPECT_EQ(p.paints, 2);
    std::vector<uint8_t> written = before;
    written[(3 * 16 + 2) * 4 + 2] = 0xff, written[(3 * 16 + 2) * 4 + 3] = 0xff;
    EXPECT_EQ(p.bytes(), written);

    Texture plain(16, 16);
    plain.setPixel(1, 1, 0x01020304u);
    plain.release(); // nothing could make them again
    EXPECT_FALSE(plain.released());
    EXPECT_EQ(std::as_const(plain).pixels()[(16 + 1) * 4 + 3], 0x04);
}

// Once a renderer has a picture that can be made again, it is held there alone: the CPU copy
// is let go. A stretch of frames without it lets the renderer's copy go too (the menu's pictures
// during a ride), and drawing it again paints it once more; a second renderer has it painted
// for itself. A picture never painted before it is first drawn goes up whole.
TEST(GlBackend, PictureThatCanBeMadeAgainIsHeldOnlyByTheRenderer) {
    Offscreen off(16);
    if (!off.host) GTEST_SKIP() << "no offscreen OpenGL here: " << off.error;
    // Rows 0 and 5 of the picture drawn over the whole frame (red and green).
    auto rows = [](platform::GlBackend& gl, const Texture* t) {
        gl.beginFrame(16, 16);
        gl.drawOverlay({wholeFrame(t, 16)});
        std::vector<uint8_t> px;
        int w = 0, h = 0;
        EXPECT_TRUE(gl.readPixels(px, w, h));
        const size_t row5 = 5 * 16 * 4;
        return std::array<int, 6>{px[0], px[1], px[2], px[row5], px[row5 + 1], px[row5 + 2]};
    };
    auto idle = [](platform::GlBackend& gl, int frames) {
        for (int i = 0; i < frames; ++i) {
            gl.beginFrame(16, 16);
            gl.drawOverlay({});
        }
    };
    const std::array<int, 6> redGreen{255, 0, 0, 0, 255, 0};
    platform::GlBackend& gl = *off.host->backend();

    Painted p;
    p.texture->smooth = false;
    EXPECT_EQ(rows(gl, p.texture.get()), redGreen);
    EXPECT_TRUE(p.texture->released());
    idle(gl, 100); // a short while: still held
    EXPECT_EQ(rows(gl, p.texture.get()), redGreen);
    EXPECT_EQ(p.paints, 0);
    idle(gl, 400); // long enough for unused copies to be collected
    EXPECT_EQ(rows(gl, p.texture.get()), redGreen);
    EXPECT_EQ(p.paints, 1);
    EXPECT_TRUE(p.texture->released());

    std::string error;
    auto second =
        platform::GlBackend::create(false, platform::glTargetsFor(platform::Quality::Low), error);
    ASSERT_NE(second, nullptr) << error;
    EXPECT_EQ(rows(*second, p.texture.get()), redGreen);
    EXPECT_EQ(p.paints, 2);
    EXPECT_TRUE(p.texture->released());

    Painted later; // laid out but left unpainted: one row stored until it is painted
    later.texture = std::make_shared<Texture>(16, 16);
    later.texture->smooth = false;
    later.texture->setRemake([&later](Texture& t) { later.paint(t); });
    later.texture->release();
    EXPECT_EQ(rows(gl, later.texture.get()), redGreen);
    EXPECT_EQ(later.paints, 1);
    second->shutdown();
    gl.shutdown();
}

TEST(GlBackend, SoftwareRenderersAreRecognised) {
    const std::pair<const char*, bool> cases[] = {
        {"llvmpipe (LLVM 15.0.6, 256 bits)", true},
        {"softpipe", true},
        {"Software Rasterizer", true},
        {"Mesa DRI Generic Hardware", false},
        {"", false},
    };
    for (auto& [renderer, software] : cases)
        EXPECT_EQ(platform::GlBackend::isSoftwareRenderer(renderer), software) << renderer;
}

// A texture whose lower rows were never written goes to the GPU short; drawn over the whole
// frame it must still look like the full picture, with nothing below the written rows.
TEST(GlBackend, ShortTextureDrawsLikeTheFullPicture) {
    Offscreen off(64);
    if (!off.host) GTEST_SKIP() << "no offscreen OpenGL here: " << off.error;
    platform::GlBackend& gl = *off.host->backend();

    Texture tex(64, 64);
    tex.smooth = false;
    for (int x = 0; x < 64; ++x) {
        tex.setPixel(x, 0, 0x00ff00ffu);
        tex.setPixel(x, 9, 0xff0000ffu);
    }
    ASSERT_EQ(tex.storedRows(), 11);
    const platform::QuadBatch batch = wholeFrame(&tex, 64);
    std::vector<uint8_t> px;
    int w = 0, h = 0;
    gl.beginFrame(64, 64);
    gl.drawOverlay({batch});
    ASSERT_TRUE(gl.readPixels(px, w, h));
    std::vector<uint8_t> clear;
    gl.beginFrame(64, 64);
    ASSERT_TRUE(gl.readPixels(clear, w, h));
    auto rgb = [](const std::vector<uint8_t>& p, int y) {
        const size_t i = (static_cast<size_t>(y) * 64 + 20) * 4;
        return std::array<int, 3>{p[i], p[i + 1], p[i + 2]};
    };
    EXPECT_EQ(rgb(px, 0), (std::array<int, 3>{0, 255, 0}));
    EXPECT_EQ(rgb(px, 9), (std::array<int, 3>{255, 0, 0}));
    for (int y : {1, 8, 10, 15, 16, 40, 63})
        EXPECT_EQ(rgb(px, y), rgb(clear, y)) << "row " << y;
}

// A texture written after it was drawn shows what was written, whether its GPU copy is written
// over in place (the same rows stored) or made anew (more rows).
TEST(GlBackend, TextureWrittenAfterDrawingShowsTheWrite) {
    Offscreen off(16);
    if (!off.host) GTEST_SKIP() << "no offscreen OpenGL here: " << off.error;
    platform::GlBackend& gl = *off.host->backend();
    Texture tex(16, 16);
    tex.smooth = false;
    const platform::QuadBatch batch = wholeFrame(&tex, 16);
    struct Step {
        int row;       // written all along, in this colour
        uint32_t rgba; //
        int stored;    // rows the texture then stores
    } steps[] = {
        {0, 0xff0000ffu, 2},  // first upload
        {0, 0x0000ffffu, 2},  // in place
        {1, 0x00ff00ffu, 3},  // grown
        {1, 0xffff00ffu, 3},  // in place again
        {9, 0xffffffffu, 11}, // grown again
    };
    std::vector<std::array<int, 3>> want(16, std::array<int, 3>{26, 26, 31}); // the clear colour
    for (const Step& s : steps) {
        for (int x = 0; x < 16; ++x)
            tex.setPixel(x, s.row, s.rgba);
        tex.touch();
        ASSERT_EQ(tex.storedRows(), s.stored);
        want[s.row] = {int(s.rgba >> 24), int(s.rgba >> 16 & 255), int(s.rgba >> 8 & 255)};
        gl.beginFrame(16, 16);
        gl.drawOverlay({batch});
        std::vector<uint8_t> px;
        int w = 0, h = 0;
        ASSERT_TRUE(gl.readPixels(px, w, h));
        for (int y : {0, 1, 9})
            EXPECT_EQ((std::array<int, 3>{px[y * 64 + 20], px[y * 64 + 21], px[y * 64 + 22]}),
                      want[y])
                << "row " << y << " after writing row " << s.row;
    }
    gl.shutdown();
}

// Every quality tier must build on both contexts the game asks for, and leave a picture to
// read when not drawing into a window.
TEST(GlBackend, EveryTierBuildsOnDesktopAndGles) {
    test::pinGlDriver();
    for (bool gles : {false, true})
        for (platform::Quality q :
             {platform::Quality::Low, platform::Quality::Medium, platform::Quality::High}) {
            SCOPED_TRACE(std::string(gles ? "GLES " : "desktop ") + platform::qualityTier(q).name);
            platform::Log::Capture log;
            platform::Engine engine;
            platform::AppOptions options;
            options.width = options.height = 32;
            options.gles = gles;
            std::string error;
            auto host = platform::SdlHost::create(engine, options, true, error);
            if (!host) GTEST_SKIP() << "no offscreen context here: " << error;
            auto gl = platform::GlBackend::create(gles, platform::glTargetsFor(q), error);
            ASSERT_NE(gl, nullptr) << error;
            EXPECT_LE(gl->samples(), platform::qualityTier(q).samples);
            EXPECT_EQ(gl->shadowMapSize(), platform::qualityTier(q).shadowSize);
            platform::SceneFrame frame;
            frame.hasCamera = frame.hasSun = frame.sunShadows = true;
            std::vector<uint8_t> px;
            int w = 0, h = 0;
            gl->beginFrame(32, 32);
            gl->drawScene(frame);
            frame.lamps.resize(1); // and the program that draws lamps
            gl->drawScene(frame);
            EXPECT_TRUE(gl->readPixels(px, w, h));
            EXPECT_EQ(w, 32);
            EXPECT_FALSE(log.contains("are not drawn"));
            gl->shutdown();
        }
}

} // namespace

namespace {

// One mesh and the sky: the counts of the frame, and the fragments the driver ran for it once
// it has counted them (a few frames later, never waiting).
TEST(GlBackend, CountsWhatAFrameAskedOfTheDriver) {
    Offscreen off(32);
    if (!off.host) GTEST_SKIP() << "no offscreen OpenGL here: " << off.error;
    platform::GlBackend& gl = *off.host->backend();
    gl.countFragments(true);
    auto mesh = platform::shapes::box({1, 1, 1}, 0xffffffffu);
    platform::Material material;
    platform::SceneFrame frame = sunlitFrame();
    frame.opaque.push_back(wholeMeshAt(*mesh, material, {0, 0, 3}));
    long long fragments = -1;
    for (int i = 0; i < 8 && fragments < 0; ++i) {
        gl.beginFrame(32, 32);
        fragments = gl.stats().fragments;
        gl.drawScene(frame);
        const platform::RenderStats s = gl.stats();
        EXPECT_EQ(s.drawCalls, 3); // the box into the shadow map and the picture, the sky
        EXPECT_EQ(s.shadowDrawCalls, 1);
        EXPECT_EQ(s.overlayDrawCalls, 0);
        EXPECT_EQ(s.triangles, 12 + 12 + 1);
        EXPECT_EQ(s.programBinds, 3); // shadow depth, meshes, sky
        EXPECT_EQ(s.heavyPasses, 2);  // the shadow map and the picture
        gl.present(32, 32);
    }
    if (fragments < 0) GTEST_SKIP() << "the driver counts no fragments";
    EXPECT_GE(fragments, 32 * 32); // every pixel: the box's or the sky's
    gl.shutdown();
}

} // namespace

namespace {

// The warm-up draws every kind of draw once, out of sight: the frame it follows keeps its
// counts, and the next frame is the very picture it would have been without it.
TEST(GlBackend, WarmUpLeavesNoTraceInCountsOrTheNextPicture) {
    Offscreen off(32);
    if (!off.host) GTEST_SKIP() << "no offscreen OpenGL here: " << off.error;
    platform::GlBackend& gl = *off.host->backend();
    auto mesh = platform::shapes::box({1, 1, 1}, 0xffffffffu);
    platform::Material material;
    platform::SceneFrame frame = sunlitFrame();
    frame.opaque.push_back(wholeMeshAt(*mesh, material, {0.3f, 0.2f, 3}));
    auto draw = [&](std::vector<uint8_t>& px) {
        int w = 0, h = 0;
        gl.beginFrame(32, 32);
        gl.drawScene(frame);
        ASSERT_TRUE(gl.readPixels(px, w, h));
    };
    std::vector<uint8_t> before, after;
    draw(before);
    const platform::RenderStats counted = gl.stats();
    gl.warmUp();
    const platform::RenderStats s = gl.stats();
    EXPECT_EQ(s.drawCalls, counted.drawCalls);
    EXPECT_EQ(s.triangles, counted.triangles);
    EXPECT_EQ(s.programBinds, counted.programBinds);
    EXPECT_EQ(s.textureBinds, counted.textureBinds);
    draw(after);
    EXPECT_EQ(after, before);
    gl.shutdown();
}

// The grid of which lamps reach where goes to the driver a power of two along each side,
// whatever its cells (a software rasteriser compiles the lamp program anew for each mix of sides
// that are and are not, and the warm-up's grid must stand in for every level's), and the cells
// past the grid's own are never read: lamps spread over grids of several shapes light the box
// in front of the camera as the lamp before it does.
TEST(GlBackend, LampGridIsSentAsAPowerOfTwoAndReadOnlyWhereItHasCells) {
    Offscreen off(32);
    if (!off.host) GTEST_SKIP() << "no offscreen OpenGL here: " << off.error;
    platform::GlBackend& gl = *off.host->backend();
    LampLitBox box;
    platform::SceneFrame& frame = box.frame;
    const platform::LampData near = box.lamp;
    int litAlone = -1;
    for (float far : {0.0f, 13.0f, 30.0f, 47.0f}) { // none, then grids 3 to 13 cells wide
        SCOPED_TRACE(far);
        frame.lamps = {near};
        if (far > 0) {
            platform::LampData other = near; // off to the side, out of the box's reach
            other.position = {far, 0, 40};
            frame.lamps.push_back(other);
        }
        gl.beginFrame(32, 32);
        gl.drawScene(frame);
        std::vector<uint8_t> px;
        int w = 0, h = 0;
        ASSERT_TRUE(gl.readPixels(px, w, h));
        const int lit = px[(16 * 32 + 16) * 4];
        if (litAlone < 0) litAlone = lit;
        EXPECT_GT(lit, 100);
        EXPECT_NEAR(lit, litAlone, 2);
        GLint unit = 0, side[2] = {0, 0};
        glGetIntegerv(GL_ACTIVE_TEXTURE, &unit);
        glActiveTexture(GL_TEXTURE2);
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &side[0]);
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &side[1]);
        glActiveTexture(static_cast<GLenum>(unit));
        for (GLint n : side) {
            EXPECT_GT(n, 0);
            EXPECT_EQ(n & (n - 1), 0) << n;
        }
    }
    gl.shutdown();
}

// A window's first picture is its overlay on the horizon's colour (fog's where there is fog),
// the scene from the second frame on; a back end not asked to hold the scene back draws it at
// once. The overlay is drawn in every frame.
TEST(GlBackend, FirstFrameCanLeaveTheSceneForTheNext) {
    Offscreen off(32);
    if (!off.host) GTEST_SKIP() << "no offscreen OpenGL here: " << off.error;
    BoxUnderCorner box;
    platform::SceneFrame& frame = box.frame;
    const platform::QuadBatch& corner = box.corner;
    enum Shows { Scene, Horizon, Fog };
    struct Case {
        bool held, fog;
        Shows first, second;
    } cases[] = {
        {true, false, Horizon, Scene},
        {true, true, Fog, Scene},
        {false, false, Scene, Scene},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.held ? "held back" : "drawn at once") + (c.fog ? ", fog" : ""));
        platform::GlTargets targets;
        targets.samples = 1;
        targets.sceneFromSecondFrame = c.held;
        std::string error;
        auto gl = platform::GlBackend::create(false, targets, error);
        ASSERT_TRUE(gl) << error;
        frame.fog = c.fog;
        for (Shows expected : {c.first, c.second}) {
            gl->beginFrame(32, 32);
            EXPECT_EQ(gl->heldSceneBack(), expected != Scene);
            gl->drawScene(frame);
            gl->drawOverlay({corner});
            std::vector<uint8_t> px;
            int w = 0, h = 0;
            ASSERT_TRUE(gl->readPixels(px, w, h));
            auto rgb = [&](int x, int y) {
                const uint8_t* p = &px[(y * 32 + x) * 4];
                return std::array<int, 3>{p[0], p[1], p[2]};
            };
            const std::array<int, 3> want = expected == Scene     ? std::array{255, 0, 0}
                                            : expected == Horizon ? std::array{0, 0, 255}
                                                                  : std::array{0, 255, 0};
            EXPECT_EQ(rgb(16, 16), want);
            EXPECT_EQ(rgb(1, 1), (std::array{255, 255, 255}));
        }
        gl->shutdown();
    }
}

// The world's programs come after a first picture that leaves the world out, and one that will
// not link is still reported: at once without that first picture (there is no back end), and
// otherwise at the second frame, which then shows the overlay alone and no scene.
TEST(GlBackend, WorldProgramsThatWillNotLinkAreReportedAfterAFirstPictureWithoutThem) {
    Offscreen off(32);
    if (!off.host) GTEST_SKIP() << "no offscreen OpenGL here: " << off.error;
    BoxUnderCorner box;
    struct Case {
        bool held, broken;
    } cases[] = {{true, false}, {true, true}, {false, true}, {false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.held ? "held back" : "drawn at once") +
                     (c.broken ? ", broken" : ""));
        platform::Log::Capture log;
        platform::GlTargets targets;
        targets.samples = 1;
        targets.sceneFromSecondFrame = c.held;
        if (c.broken) targets.sceneDefines = "#error not a shader\n";
        std::string error;
        auto gl = platform::GlBackend::create(false, targets, error);
        if (c.broken && !c.held) {
            EXPECT_FALSE(gl);
            EXPECT_NE(error.find("not a shader"), std::string::npos) << error;
            continue;
        }
        ASSERT_TRUE(gl) << error;
        for (int frameNo : {1, 2}) {
            gl->beginFrame(32, 32);
            gl->drawScene(box.frame);
            gl->drawOverlay({box.corner});
            std::vector<uint8_t> px;
            int w = 0, h = 0;
            ASSERT_TRUE(gl->readPixels(px, w, h));
            const bool failed = c.broken && frameNo == 2;
            EXPECT_EQ(gl->failure().empty(), !failed) << gl->failure();
            EXPECT_EQ(log.count("OpenGL set-up failed", platform::LogLevel::Error), failed ? 1 : 0);
            const uint8_t* centre = &px[(16 * 32 + 16) * 4];
            const bool scene = !failed && (frameNo == 2 || !c.held);
            EXPECT_EQ(centre[0] == 255, scene) << "frame " << frameNo;       // the red box
            EXPECT_EQ(px[(1 * 32 + 1) * 4 + 1], 255) << "frame " << frameNo; // the overlay
        }
        if (c.broken) EXPECT_NE(gl->failure().find("not a shader"), std::string::npos);
        gl->shutdown();
    }
}

// A window holds its first frame's scene back, unless a screenshot is kept from it: a
// one-frame screenshot shows the scene. Needs a display (DISPLAY); skipped without one.
TEST(GlBackend, WindowHoldsTheFirstScenesBackUnlessAScreenshotIsKept) {
    test::pinGlDriver();
    for (bool screenshot : {false, true}) {
        SCOPED_TRACE(screenshot ? "screenshot" : "no screenshot");
        platform::Log::Capture log;
        platform::Engine engine;
        platform::AppOptions options;
        options.width = options.height = 32;
        if (screenshot) options.screenshot = "unwritten.png";
        std::string error;
        auto host = platform::SdlHost::create(engine, options, false, error);
        if (!host) GTEST_SKIP() << "no window here: " << error;
        host->backend()->beginFrame(32, 32);
        EXPECT_EQ(host->backend()->heldSceneBack(), !screenshot);
        host->backend()->shutdown();
    }
}

// Frames with lit lamps are drawn with a program of their own and frames without them with one
// that leaves the lamps' code out: a lamp lights the box in front of it whichever came before,
// and a frame after it without lamps is dark again.
TEST(GlBackend, LampsLightTheSceneInFramesThatHaveThem) {
    Offscreen off(32);
    if (!off.host) GTEST_SKIP() << "no offscreen OpenGL here: " << off.error;
    platform::GlBackend& gl = *off.host->backend();
    LampLitBox box;
    platform::SceneFrame& frame = box.frame;
    const platform::LampData lamp = box.lamp;
    auto centre = [&](bool lit) {
        frame.lamps.clear();
        if (lit) frame.lamps.push_back(lamp);
        gl.beginFrame(32, 32);
        gl.drawScene(frame);
        std::vector<uint8_t> px;
        int w = 0, h = 0;
        EXPECT_TRUE(gl.readPixels(px, w, h));
        return static_cast<int>(px[(16 * 32 + 16) * 4]);
    };
    for (bool first : {false, true}) {
        SCOPED_TRACE(first ? "lit first" : "dark first");
        const int a = centre(first), b = centre(!first), c = centre(first);
        EXPECT_EQ(a, c);
        EXPECT_LT(first ? b : a, 8);   // dark
        EXPECT_GT(first ? a : b, 100); // lit
    }
    gl.shutdown();
}

// Each pixel's shading visits only the lamps listed for its square of ground, or on the low
// tier reads their light from the map of it. A lamp's pool is whole on every side of it,
// however the squares fall (a lamp missing from a square's list would leave part of it dark),
// and eight lamps reaching one point, a cell's whole list, add up to eight times one of them.
class LampLitGround : public ::testing::TestWithParam<platform::Quality> {};

TEST_P(LampLitGround, EveryLampLightsAllItReachesAndNothingBeyond) {
    constexpr int kSize = 128;
    Offscreen off(kSize, GetParam());
    if (!off.host) GTEST_SKIP() << "no offscreen OpenGL here: " << off.error;
    platform::GlBackend& gl = *off.host->backend();
    using platform::Vec3;
    auto ground = platform::shapes::plane({40, 40}, 1, 0xffffffffu);
    platform::Material material;
    platform::SceneFrame frame;
    frame.hasCamera = true;
    frame.eye = {0, 7, -3};
    frame.view = glm::lookAtLH(frame.eye, Vec3(0, 0, 8), Vec3(0, 1, 0));
    frame.projection = glm::perspectiveLH_NO(1.2f, 1.0f, 0.3f, 100.0f);
    frame.ambient = 0; // no sun and no sky light: only the lamps light the ground
    frame.opaque.push_back(wholeMeshAt(*ground, material, {0, 0, 8}));
    // The red of the pixel showing the ground at (x, z) with these lamps lit.
    auto redAt = [&](const std::vector<platform::LampData>& lamps, float x, float z) {
        frame.lamps = lamps;
        gl.beginFrame(kSize, kSize);
        gl.drawScene(frame);
        std::vector<uint8_t> px;
        int w = 0, h = 0;
        EXPECT_TRUE(gl.readPixels(px, w, h));
        const platform::Vec4 clip = frame.projection * frame.view * platform::Vec4(x, 0, z, 1);
        const int col = static_cast<int>((clip.x / clip.w * 0.5f + 0.5f) * kSize);
        const int row = static_cast<int>((0.5f - clip.y / clip.w * 0.5f) * kSize);
        EXPECT_TRUE(col >= 0 && col < kSize && row >= 0 && row < kSize) << x << "," << z;
        return static_cast<int>(
            px[(std::clamp(row, 0, kSize - 1) * kSize + std::clamp(col, 0, kSize - 1)) * 4]);
    };
    auto lampAt = [](Vec3 at, float range, float brightness) {
        platform::LampData l;
        l.position = at;
        l.range = range;
        l.color = Vec3(brightness);
        return l;
    };

    // Off the middle of any square: its pool spreads over several.
    const platform::LampData lamp = lampAt({2.3f, 1, 7.1f}, 6, 2);
    const std::pair<float, float> around[] = {{2.5f, 0},  {-2.5f, 0},   {0, 2.5f},
                                              {0, -2.5f}, {1.8f, 1.8f}, {-1.8f, -1.8f}};
    for (auto [dx, dz] : around)
        EXPECT_GT(redAt({lamp}, lamp.position.x + dx, lamp.position.z + dz), 25) << dx << "," << dz;
    EXPECT_LT(redAt({lamp}, lamp.position.x - 6.5f, lamp.position.z), 3);
    EXPECT_LT(redAt({lamp}, lamp.position.x, lamp.position.z - 6.5f), 3);

    // Eight round one point, a metre from it, each brighter than the last: the point gets
    // 1 + 2 + ... + 8 = 36 times the first's light, 4.5 times the last's.
    const Vec3 spot(-2, 0, 9);
    std::vector<platform::LampData> eight;
    for (int i = 0; i < 8; ++i) {
        const float a = static_cast<float>(i) * 0.785398f;
        eight.push_back(lampAt(spot + Vec3(std::cos(a), 1, std::sin(a)), 4, 0.04f * (i + 1)));
    }
    const int last = redAt({eight[7]}, spot.x, spot.z), all = redAt(eight, spot.x, spot.z);
    EXPECT_GT(last, 15);
    // The map's metre texels blur pools as small as these by up to a fifth.
    const bool mapped = platform::qualityTier(GetParam()).lampMap;
    EXPECT_NEAR(all, 4.5 * last, mapped ? 0.2 * 4.5 * last : 6);
    gl.shutdown();
}

INSTANTIATE_TEST_SUITE_P(Tiers, LampLitGround,
                         ::testing::Values(platform::Quality::High, platform::Quality::Low),
                         [](const auto& info) {
                             return std::string(platform::qualityTier(info.param).name);
                         });

} // namespace

namespace {

// A closed mesh drawn without its back faces shows the face towards the viewer from every side,
// mirrored too, and costs fewer fragments than the same mesh left open. Each face of the box has
// its own colour, so a face seen from behind (the far one's inside) would show as the wrong one.
TEST(GlBackend, ClosedMeshShowsItsNearFaceFromEverySideForFewerFragments) {
    Offscreen off(32);
    if (!off.host) GTEST_SKIP() << "no offscreen OpenGL here: " << off.error;
    platform::GlBackend& gl = *off.host->backend();
    gl.countFragments(true);
    using platform::Vec3;
    // Pure colours, one for each way a face can point (+x, -x, +y, -y, +z, -z).
    const uint32_t colours[6] = {0xff0000ffu, 0xff00ff00u, 0xffff0000u,
                                 0xff00ffffu, 0xffff00ffu, 0xffffff00u};
    auto faceOf = [](Vec3 n) {
        const int axis = std::abs(n.x) > 0.5f ? 0 : std::abs(n.y) > 0.5f ? 1 : 2;
        return axis * 2 + (n[axis] > 0 ? 0 : 1);
    };
    auto rgb = [](uint32_t c) {
        return std::array<int, 3>{int(c & 255), int(c >> 8 & 255), int(c >> 16 & 255)};
    };
    auto paintFaces = [&](platform::Mesh& m) {
        for (auto& v : m.vertices)
            v.color = colours[faceOf(v.normal)];
    };
    platform::Material plain;
    platform::SceneFrame frame;
    frame.hasCamera = true;
    frame.projection = glm::perspectiveLH_NO(1.0f, 1.0f, 0.3f, 100.0f);
    frame.ambient = 1; // no sun: every face shows its colour as it is
    frame.skyTop = frame.ground = {1, 1, 1};
    // The centre pixel and the fragments of a frame of this mesh: counts arrive a few frames
    // late, so it is drawn for 8 frames and the last count read is of one of the first.
    auto draw = [&](const platform::Mesh& mesh, const platform::Mat4& model, long long& fragments) {
        platform::DrawItem item;
        item.mesh = &mesh;
        item.count = static_cast<uint32_t>(mesh.vertices.size());
        item.model = model;
        item.material = &plain;
        frame.opaque = {item};
        std::vector<uint8_t> px;
        for (int i = 0; i < 8; ++i) {
            gl.beginFrame(32, 32);
            fragments = gl.stats().fragments;
            gl.drawScene(frame);
            int w = 0, h = 0;
            EXPECT_TRUE(gl.readPixels(px, w, h));
        }
        const size_t centre = (16 * 32 + 16) * 4;
        return std::array<int, 3>{px[centre], px[centre + 1], px[centre + 2]};
    };
    auto closed = platform::shapes::box({1, 1, 1});
    paintFaces(*closed);
    ASSERT_TRUE(closed->closedSurface(0, static_cast<uint32_t>(closed->vertices.size())));
    struct View {
        const char* what;
        platform::Mat4 model;
    };
    const platform::Mat4 ahead = glm::translate(platform::Mat4(1), Vec3(0, 0, 3));
    const View views[] = {
        {"ahead", ahead},
        {"turned round", glm::rotate(ahead, 3.14159f, Vec3(0, 1, 0))},
        {"tipped forward", glm::rotate(ahead, 1.5708f, Vec3(1, 0, 0))},
        {"tipped back", glm::rotate(ahead, -1.5708f, Vec3(1, 0, 0))},
        {"mirrored", glm::scale(ahead, Vec3(1, 1, -1))},
        {"mirrored twice", glm::scale(ahead, Vec3(-1, 1, -1))},
    };
    long long closedFragments = -1, openFragments = -1;
    for (const View& v : views) {
        // The face towards the camera (at the origin, looking along +z) is the one whose
        // normal, carried into the world, points most along -z.
        int near = 0;
        float best = 2;
        const glm::mat3 normals = glm::transpose(glm::inverse(glm::mat3(v.model)));
        for (const auto& vx : closed->vertices) {
            const float z = glm::normalize(normals * vx.normal).z;
            if (z < best) best = z, near = faceOf(vx.normal);
        }
        EXPECT_EQ(draw(*closed, v.model, closedFragments), rgb(colours[near])) << v.what;
    }
    // The same box without its far face (looking along +z, away from us): open, so every
    // face is drawn.
    auto open = platform::shapes::box({1, 1, 1});
    paintFaces(*open);
    std::vector<platform::MeshVertex> kept;
    for (size_t i = 0; i < open->vertices.size(); i += 3)
        if (open->vertices[i].normal.z < 0.5f)
            kept.insert(kept.end(), &open->vertices[i], &open->vertices[i] + 3);
    open->vertices = kept;
    EXPECT_EQ(draw(*open, ahead, openFragments), rgb(colours[faceOf({0, 0, -1})]));
    draw(*closed, ahead, closedFragments);
    if (closedFragments < 0 || openFragments < 0) GTEST_SKIP() << "the driver counts no fragments";
    EXPECT_LT(closedFragments, openFragments);
    gl.shutdown();
}

} // namespace

namespace {

// Sending draws to the rasteriser in batches, and waiting for old batches, changes nothing in
// the picture: overlapping boxes, each its own batch, come out as when drawn in one go.
TEST(GlBackend, BatchesAndWaitingForThemLeaveThePictureAsItWas) {
    Offscreen off(32);
    if (!off.host) GTEST_SKIP() << "no offscreen OpenGL here: " << off.error;
    auto mesh = platform::shapes::box({1, 1, 1}, 0xff8040ffu);
    platform::Material material;
    platform::SceneFrame frame = sunlitFrame(4.0f);
    for (int i = 0; i < 9; ++i)
        frame.opaque.push_back(wholeMeshAt(*mesh, material, {i * 0.3f - 1.2f, 0, 4 - i * 0.1f}));
    struct Batching {
        int draws, triangles, ahead;
    };
    auto picture = [&](Batching b) {
        platform::GlTargets targets = platform::glTargetsFor(platform::Quality::Low);
        targets.flushEvery = b.draws;
        targets.flushTriangles = b.triangles;
        targets.batchesAhead = b.ahead;
        std::string error;
        auto gl = platform::GlBackend::create(false, targets, error);
        EXPECT_NE(gl, nullptr) << error;
        std::vector<uint8_t> px;
        int w = 0, h = 0;
        if (!gl) return px;
        for (int frameNo = 0; frameNo < 2; ++frameNo) {
            gl->beginFrame(32, 32);
            gl->drawScene(frame);
        }
        EXPECT_TRUE(gl->readPixels(px, w, h));
        gl->shutdown();
        return px;
    };
    const std::vector<uint8_t> whole = picture({0, 0, 0});
    ASSERT_FALSE(whole.empty());
    const size_t centre = (16 * 32 + 16) * 4, corner = 0;
    ASSERT_NE(whole[centre], whole[corner]) << "the boxes are in the picture, over the sky";
    // Each box is 12 triangles in the sun's map and 12 in the picture.
    for (const Batching b : {Batching{1, 0, 0}, Batching{1, 0, 1}, Batching{1, 0, 2},
                             Batching{4, 0, 2}, Batching{0, 20, 1}, Batching{64, 30, 2}}) {
        SCOPED_TRACE("every " + std::to_string(b.draws) + " draws or " +
                     std::to_string(b.triangles) + " triangles, " + std::to_string(b.ahead) +
                     " ahead");
        EXPECT_EQ(picture(b), whole);
    }
}

} // namespace

namespace {

// A mesh rewritten after it was drawn (the gathered parts of moving objects) is sent to the
// driver again: the next picture shows the new vertices, not the copy made at first.
TEST(GlBackend, AMeshEditedAfterDrawingIsSentAgain) {
    Offscreen off(32);
    if (!off.host) GTEST_SKIP() << "no offscreen OpenGL here: " << off.error;
    platform::GlBackend& gl = *off.host->backend();
    auto mesh = platform::shapes::box({1, 1, 1}, 0xff0000ffu); // red
    platform::Material material;
    material.unlit = true;
    platform::SceneFrame frame = sunlitFrame();
    frame.opaque.push_back(wholeMeshAt(*mesh, material, {0, 0, 3}));
    auto centre = [&] {
        std::vector<uint8_t> px;
        int w = 0, h = 0;
        gl.beginFrame(32, 32);
        gl.drawScene(frame);
        EXPECT_TRUE(gl.readPixels(px, w, h));
        const size_t at = (16 * static_cast<size_t>(w) + 16) * 4;
        return std::array<int, 3>{px[at], px[at + 1], px[at + 2]};
    };
    EXPECT_GT(centre()[0], 200);
    mesh->paint(0xffff0000u); // blue
    mesh->editedAfterDrawing();
    const auto blue = centre();
    EXPECT_LT(blue[0], 50);
    EXPECT_GT(blue[2], 200);
    gl.shutdown();
}

// Merged scenery is only drawn: its vertices are let go once sent, and the renderer's copy is
// then the only one, kept through frames that do not draw it (a cell behind the camera), where
// an ordinary mesh's copy would be collected and sent again from its vertices.
TEST(GlBackend, AMeshOnlyDrawnIsHeldByTheRendererAlone) {
    Offscreen off(32);
    if (!off.host) GTEST_SKIP() << "no offscreen OpenGL here: " << off.error;
    platform::GlBackend& gl = *off.host->backend();
    auto mesh = platform::shapes::box({1, 1, 1}, 0xff0000ffu); // red
    mesh->onlyDrawn = true;
    platform::Material material;
    material.unlit = true;
    platform::SceneFrame frame = sunlitFrame();
    frame.opaque.push_back(wholeMeshAt(*mesh, material, {0, 0, 3}));
    auto centreRed = [&](const platform::SceneFrame& f) {
        std::vector<uint8_t> px;
        int w = 0, h = 0;
        gl.beginFrame(32, 32);
        gl.drawScene(f);
        EXPECT_TRUE(gl.readPixels(px, w, h));
        return px[(16 * static_cast<size_t>(w) + 16) * 4];
    };
    EXPECT_GT(centreRed(frame), 200);
    EXPECT_TRUE(mesh->verticesReleased());
    EXPECT_TRUE(mesh->vertices.empty());
    EXPECT_EQ(mesh->vertexCount(), 36u);
    const platform::SceneFrame empty = sunlitFrame();
    for (int i = 0; i < 400; ++i) // long enough for unused copies to be collected
        centreRed(empty);
    EXPECT_GT(centreRed(frame), 200);
    gl.shutdown();
}

} // namespace

namespace {

// However large the screen, the scene is drawn at no more pixels than asked, in the frame's
// shape, and a frame that has no more keeps all of its own.
TEST(GlBackend, SceneSizeKeepsWithinItsPixelsAndTheFrameShape) {
    constexpr int k720p = 1280 * 720;
    struct Case {
        int w, h, pixels, sceneW, sceneH;
    } cases[] = {
        {1280, 720, k720p, 1280, 720},                                  // as many: the whole frame
        {640, 360, k720p, 640, 360},                                    // fewer
        {2400, 1080, 0, 2400, 1080},                                    // no limit
        {2400, 1080, k720p, 1431, 643}, {1080, 2400, k720p, 643, 1431}, // upright
        {1920, 1080, k720p, 1280, 720},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        int w = 0, h = 0;
        platform::scaledSceneSize(c.w, c.h, c.pixels, w, h);
        EXPECT_EQ(w, c.sceneW);
        EXPECT_EQ(h, c.sceneH);
    }
}

// The red pixels of a frame drawn with the scene at `scenePixels` at most: a red box over the
// sky, and a red overlay line one pixel wide at x = 5.
std::vector<bool> redPixels(int scenePixels) {
    auto mesh = platform::shapes::box({1, 1, 1}, 0xff0000ffu);
    platform::Material material;
    material.unlit = true;
    platform::SceneFrame frame = sunlitFrame();
    frame.opaque.push_back(wholeMeshAt(*mesh, material, {0, 0, 3}));
    platform::QuadBatch line;
    const uint32_t red = 0xff0000ffu;
    const platform::QuadVertex tl{{5, 0, 0}, {0, 0}, red}, tr{{6, 0, 0}, {0, 0}, red},
        bl{{5, 32, 0}, {0, 0}, red}, br{{6, 32, 0}, {0, 0}, red};
    line.vertices = {tl, tr, br, tl, br, bl};
    platform::GlTargets targets = platform::glTargetsFor(platform::Quality::Low);
    targets.scenePixels = scenePixels;
    std::string error;
    auto gl = platform::GlBackend::create(false, targets, error);
    EXPECT_NE(gl, nullptr) << error;
    std::vector<bool> reds;
    if (!gl) return reds;
    gl->beginFrame(32, 32);
    gl->drawScene(frame);
    gl->drawOverlay({line});
    std::vector<uint8_t> px;
    int w = 0, h = 0;
    EXPECT_TRUE(gl->readPixels(px, w, h));
    for (size_t i = 0; i + 3 < px.size(); i += 4)
        reds.push_back(px[i] > 150 && px[i + 1] < 80 && px[i + 2] < 80);
    gl->shutdown();
    return reds;
}

// A scene drawn at a quarter of the frame's pixels is stretched over all of it, and the UI
// drawn over it keeps every pixel of its own.
TEST(GlBackend, SceneDrawnSmallerIsStretchedUnderASharpOverlay) {
    Offscreen off(32);
    if (!off.host) GTEST_SKIP() << "no offscreen OpenGL here: " << off.error;
    const std::vector<bool> full = redPixels(0), quarter = redPixels(16 * 16);
    ASSERT_EQ(full.size(), 32u * 32u);
    ASSERT_EQ(quarter.size(), full.size());
    auto at = [](const std::vector<bool>& px, int x, int y) { return px[y * 32 + x]; };
    int boxFull = 0, boxQuarter = 0, differ = 0;
    for (int y = 0; y < 32; ++y) {
        EXPECT_TRUE(at(quarter, 5, y)) << "the line, row " << y;
        for (int x : {4, 6})
            if (!at(full, x, y)) EXPECT_FALSE(at(quarter, x, y)) << x << "," << y;
        for (int x = 8; x < 32; ++x) {
            boxFull += at(full, x, y);
            boxQuarter += at(quarter, x, y);
            differ += at(full, x, y) != at(quarter, x, y);
        }
    }
    // The same box, its edges on coarser steps.
    EXPECT_TRUE(at(quarter, 16, 16));
    EXPECT_NEAR(boxQuarter, boxFull, boxFull / 5);
    EXPECT_GT(differ, 0);
}

// A window without a depth buffer (one the low tier would not draw its 3D into) still shows
// the nearer of two boxes, though the farther is drawn after it.
TEST(GlBackend, WindowWithoutDepthStillHidesWhatIsBehind) {
    Offscreen off(1000); // more pixels than the low tier draws its 3D at: asked for no depth
    if (!off.host) GTEST_SKIP() << "no offscreen OpenGL here: " << off.error;
    GLint type = GL_NONE;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_DEPTH,
                                          GL_FRAMEBUFFER_ATTACHMENT_OBJECT_TYPE, &type);
    if (type != GL_NONE) GTEST_SKIP() << "the driver gave the window a depth buffer anyway";
    auto nearBox = platform::shapes::box({1, 1, 1}, 0xff0000ffu);
    auto farBox = platform::shapes::box({4, 4, 1}, 0x00ff00ffu);
    platform::Material material;
    material.unlit = true;
    platform::SceneFrame frame = sunlitFrame();
    frame.opaque.push_back(wholeMeshAt(*nearBox, material, {0, 0, 3}));
    frame.opaque.push_back(wholeMeshAt(*farBox, material, {0, 0, 6}));
    platform::GlTargets targets = platform::glTargetsFor(platform::Quality::Low);
    targets.drawToWindow = true;
    targets.scenePixels = 0; // the scene at the frame's size: only the depth is missing
    std::string error;
    auto gl = platform::GlBackend::create(false, targets, error);
    ASSERT_NE(gl, nullptr) << error;
    gl->beginFrame(32, 32);
    gl->drawScene(frame);
    glFinish();
    uint8_t px[4] = {};
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glReadPixels(16, 16, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, px);
    EXPECT_GT(px[0], 200);
    EXPECT_LT(px[1], 50);
    gl->shutdown();
}

} // namespace
