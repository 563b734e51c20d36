/*
 * Drives the render module through whole scenes: each test loads objects from JSON into a fresh
 * world, then checks what came of them. Where the frame is of interest, the test steps the world
 * and reads the frame's lists of opaque items, blended items and lamps, or a point projected to
 * the screen. Settings such as the gathering limit, the particle share or a switched-off lamp are
 * made before the load or step they are to affect. Mesh sharing and the first particle bursts are
 * read straight after loading, with no step between.
 */
#include "platform/render/RenderModule.h"
#include "platform/core/Engine.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/ui/UiModule.h"
#include "support/TestWorld.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// The camera stands 10 m behind the origin looking along +z, so a point at x 3 lands right of the
// middle column (640), on the middle row (360) and at a depth of 10. A mirrored projection would
// fail the first check.
TEST(RenderModule, CameraKeepsPlusXOnTheRight) {
    test::TestWorld world(false);
    ASSERT_EQ(world.loadSceneJson(R"({"objects": [
      {"name": "Cam", "tag": "MainCamera", "position": [0, 0, -10], "components": [{"type": "Camera"}]},
      {"name": "Right", "position": [3, 0, 0], "components": [{"type": "MeshRenderer"}]}]})"),
              "");
    auto* r = world.engine().module<platform::RenderModule>();
    // The cast is unchecked, so it holds only while this world's backend really is a NullBackend.
    static_cast<platform::NullBackend&>(r->backend()).keepFrames = true;
    world.step();
    const platform::Vec3 s = r->worldToScreen({3, 0, 0}, {1280, 720});
    EXPECT_GT(s.x, 640);
    EXPECT_NEAR(s.y, 360, 0.5f);
    EXPECT_NEAR(s.z, 10, 1e-3f);
    EXPECT_GT(r->worldToScreen({0, 2, 0}, {1280, 720}).y, 360); // up is up (origin bottom-left)
    EXPECT_EQ(r->lastFrame().opaque.size(), 1u);
}

// Ten lamps stand at x 0 to 9 and L0 is switched off, which leaves nine for eight places. The
// count shows the limit, and the positions show that the disabled lamp takes none of them.
TEST(RenderModule, LampsBeyondEightAndSwitchedOffOnesAreLeftOut) {
    test::TestWorld world(false);
    std::string objs =
        R"({"name": "Cam", "tag": "MainCamera", "components": [{"type": "Camera"}]})";
    for (int i = 0; i < 10; ++i)
        objs += R"(, {"name": "L)" + std::to_string(i) + R"(", "position": [)" + std::to_string(i) +
                R"(, 0, 0], "components": [{"type": "Light", "range": 2}]})";
    ASSERT_EQ(world.loadSceneJson(R"({"objects": [)" + objs + "]}"), "");
    // Switched off after loading but before the step, so the frame is put together without it.
    world.find("L0")->getComponent<platform::Light>()->setEnabled(false);
    auto* r = world.engine().module<platform::RenderModule>();
    static_cast<platform::NullBackend&>(r->backend()).keepFrames = true;
    world.step();
    const auto& lamps = r->lastFrame().lamps;
    ASSERT_EQ(lamps.size(), 8u);
    for (const auto& l : lamps)
        EXPECT_GT(l.position.x, 0.5f); // L0 (at x 0) is off
}

// Renderers of the same shape draw one mesh; any setting that shapes it apart gives its own.
TEST(RenderModule, RenderersOfTheSameShapeShareOneMesh) {
    test::TestWorld world(false);
    ASSERT_EQ(world.loadSceneJson(R"({"objects": [
      {"name": "A", "components": [{"type": "MeshRenderer", "shape": "cone", "size": [1, 2, 1]}]},
      {"name": "B", "components": [{"type": "MeshRenderer", "shape": "cone", "size": [1, 2, 1]}]},
      {"name": "Taller", "components": [{"type": "MeshRenderer", "shape": "cone", "size": [1, 3, 1]}]},
      {"name": "Finer", "components": [{"type": "MeshRenderer", "shape": "cone", "size": [1, 2, 1],
        "detail": 20}]},
      {"name": "Moved", "components": [{"type": "MeshRenderer", "shape": "cone", "size": [1, 2, 1],
        "offset": [0, 1, 0]}]},
      {"name": "Box", "components": [{"type": "MeshRenderer", "shape": "box", "size": [1, 2, 1]}]}]})"),
              "");
    auto mesh = [&](const char* name) {
        // Gives the mesh's address, so the comparisons below ask whether it is the very same
        // object, not whether the shapes look alike.
        return &world.find(name)->getComponent<platform::MeshRenderer>()->drawnMesh();
    };
    EXPECT_EQ(mesh("A"), mesh("B"));
    for (const char* other : {"Taller", "Finer", "Moved", "Box"})
        EXPECT_NE(mesh("A"), mesh(other)) << other;
    // The offset shows in the mesh's own bounds, which is why a moved cone cannot share the plain
    // one's mesh.
    EXPECT_GT(mesh("Moved")->boundsMin().y, mesh("A")->boundsMin().y);
}

// With a rate of 0 the burst is the only source of particles. It has already fired once the scene
// is loaded, before any step.
TEST(RenderModule, ParticlesBurstLiveAndStop) {
    test::TestWorld world(false);
    ASSERT_EQ(world.loadSceneJson(R"({"objects": [{"name": "P", "components": [
      {"type": "ParticleSystem", "rate": 0, "bursts": [[0, 12]], "lifetime": 0.5, "loop": false,
       "duration": 0.2}]}]})"),
              "");
    auto* ps = world.find("P")->getComponent<platform::ParticleSystem>();
    EXPECT_EQ(ps->particles().size(), 12u);
    // 0.3 s is past the duration of 0.2 s, so playing has ended. The next 0.6 s bring the total to
    // 0.9 s, past the particles' lifetime of 0.5 s.
    world.stepSeconds(0.3f);
    EXPECT_FALSE(ps->isPlaying());
    world.stepSeconds(0.6f);
    EXPECT_TRUE(ps->particles().empty());
    // Playing again starts from time 0, so the burst at 0 fires a second time.
    ps->Play();
    world.step();
    EXPECT_TRUE(ps->isPlaying());
    EXPECT_EQ(ps->particles().size(), 12u);
}

TEST(RenderModule, MissingPicturesAndShapesAreLoggedAndDrawnAsPlaceholders) {
    test::TestWorld world(false);
    ASSERT_EQ(world.loadSceneJson(R"({"objects": [
      {"name": "Cam", "tag": "MainCamera", "components": [{"type": "Camera"}]},
      {"name": "Odd", "position": [0, 0, 5], "components": [{"type": "MeshRenderer", "shape": "blob",
        "materials": [{"texture": "NoSuchTexture"}]}]},
      {"name": "HUD", "components": [{"type": "Canvas"}, {"type": "ScreenRect"}], "children": [
        {"name": "Pic", "components": [{"type": "ScreenRect"}, {"type": "Image", "sprite": "NoSuchSprite"}]}]}]})"),
              "");
    auto* ui = world.engine().module<platform::UiModule>();
    auto* render = world.engine().module<platform::RenderModule>();
    static_cast<platform::NullBackend&>(render->backend()).keepFrames = true;
    world.step(3);
    EXPECT_TRUE(world.logged("unknown shape 'blob'"));
    EXPECT_TRUE(world.logged("NoSuchTexture"));
    EXPECT_TRUE(world.logged("NoSuchSprite"));
    ASSERT_EQ(ui->lastBatches().size(), 1u);
    // Compared by address: the picture must be drawn with the render module's own placeholder, not
    // a lookalike.
    EXPECT_EQ(ui->lastBatches()[0].texture, &render->placeholderTexture());
}

// The camera sits at the origin looking along +z; the sun shines straight down and its shadow
// square covers z -14..42 around the point 14 m ahead. Each ball is 1 m across, so its
// bounding sphere (around the bounding box) is 0.87 m in radius.
TEST(RenderModule, OnlyMeshesTheCameraOrTheSunCanSeeAreListed) {
    // Half the horizontal view angle, from a vertical half angle of 30 degrees: tan 30° is 0.577,
    // times 16/9 is 1.026, which gives about 45.7 degrees.
    const float halfWidth = std::atan(1280.0f / 720.0f * std::tan(30 * platform::kDeg2Rad));
    // x at 10 m ahead where the centre lies `out` metres beyond the view's left edge.
    const auto beyondLeft = [&](float out) {
        // `out` is measured square to the slanted edge, so it is divided by the cosine to become a
        // shift in x. The edge is at x -10.26; 0.4 m out gives about -10.84, within the 0.87 m
        // radius, and 1.0 m gives about -11.70, beyond it.
        return -(10 * std::tan(halfWidth) + out / std::cos(halfWidth));
    };
    struct Case {
        const char* name;
        // Each place must differ, since items are told apart by their matrix alone; hence
        // BehindNoShadow stands 2 m aside of BehindShadow.
        platform::Vec3 at;
        bool shadows;
        int listed; // 0 not listed, 1 for its shadow only, 2 in view
    } cases[] = {
        {"Ahead", {0, 0, 10}, true, 2},
        {"BehindNoShadow", {2, 0, -10}, false, 0},
        {"BehindShadow", {0, 0, -10}, true, 1},
        {"FarBehind", {0, 0, -100}, true, 0},
        {"PokesIn", {beyondLeft(0.4f), 0, 10}, false, 2},
        {"JustOut", {beyondLeft(1.0f), 0, 10}, false, 0},
    };
    std::string objs = R"({"name": "Cam", "tag": "MainCamera", "components": [{"type": "Camera"}]},
      {"name": "Sun", "rotation": [90, 0, 0], "components": [{"type": "Light",
       "lightType": "Directional", "shadows": true}]})";
    for (const Case& c : cases)
        objs += std::string(R"(, {"name": ")") + c.name + R"(", "position": [)" +
                std::to_string(c.at.x) + ", " + std::to_string(c.at.y) + ", " +
                std::to_string(c.at.z) + R"(], "components": [{"type": "MeshRenderer",
                "shape": "sphere", "castShadows": )" +
                (c.shadows ? "true" : "false") + "}]}";
    test::TestWorld world(false);
    ASSERT_EQ(world.loadSceneJson(R"({"objects": [)" + objs + "]}"), "");
    auto* r = world.engine().module<platform::RenderModule>();
    static_cast<platform::NullBackend&>(r->backend()).keepFrames = true;
    r->setGatherVertices(0); // each drawn on its own, to be told apart
    world.step();
    const auto& frame = r->lastFrame();
    // Without a shadow pass there would be no reason to list a mesh for its shadow only, so the
    // cases would mean nothing.
    ASSERT_TRUE(frame.sunShadows);
    for (const Case& c : cases) {
        // Exact equality works because the matrix is taken from the loaded node, so digits lost in
        // writing the position as text do not matter.
        const platform::Mat4 model = world.find(c.name)->node().drawMatrix();
        int listed = 0;
        for (const auto& item : frame.opaque)
            if (item.model == model) {
                listed = item.inView ? 2 : 1;
                EXPECT_EQ(item.castShadows, c.shadows) << c.name;
            }
        EXPECT_EQ(listed, c.listed) << c.name;
    }
}

// Opaque meshes go out near to far by the far edge of their bounds, so the wide ground under
// everything comes last even though its centre is near, and hides nothing from shading.
TEST(RenderModule, OpaqueMeshesAreListedNearToFarAndTheGroundLast) {
    // The ground's centre is only 3 m ahead, nearer than any other mesh, but it reaches 100 m
    // further, to z 103. Sorting by centre would put it first.
    test::TestWorld world(false);
    ASSERT_EQ(world.loadSceneJson(R"({"objects": [
      {"name": "Cam", "tag": "MainCamera", "position": [0, 2, 0], "components": [{"type": "Camera"}]},
      {"name": "Ground", "position": [0, -0.5, 3], "components": [{"type": "MeshRenderer",
        "size": [200, 1, 200]}]},
      {"name": "Far", "position": [0, 0, 30], "components": [{"type": "MeshRenderer"}]},
      {"name": "Near", "position": [0, 0, 5], "components": [{"type": "MeshRenderer"}]},
      {"name": "Middle", "position": [1, 0, 12], "components": [{"type": "MeshRenderer"}]},
      {"name": "Glass", "position": [0, 0, 8], "components": [{"type": "MeshRenderer",
        "materials": [{"color": [1, 1, 1, 0.5], "transparent": true}]}]}]})"),
              "");
    auto* r = world.engine().module<platform::RenderModule>();
    static_cast<platform::NullBackend&>(r->backend()).keepFrames = true;
    r->setGatherVertices(0);
    world.step();
    std::vector<std::string> order;
    for (const auto& item : r->lastFrame().opaque)
        for (const char* name : {"Ground", "Far", "Near", "Middle"})
            if (item.model == world.find(name)->node().drawMatrix()) order.push_back(name);
    EXPECT_EQ(order, (std::vector<std::string>{"Near", "Middle", "Far", "Ground"}));
    // The transparent pane goes to the blended list; the name loop above does not look for it.
    EXPECT_EQ(r->lastFrame().blended.size(), 1u);
}

// A lighter tier emits a share of each effect's particles, and every burst keeps at least one.
TEST(RenderModule, AParticleShareThinsRatesAndBursts) {
    struct Case {
        float share;
        int burst;
        // Half of 12 is 6, while half of 1 is still 1. One second at 40 a second adds 40, or 20 at
        // half share.
        size_t afterBurst, afterRate;
    } cases[] = {{1, 12, 12, 12 + 40}, {0.5f, 12, 6, 6 + 20}, {0.5f, 1, 1, 1 + 20}};
    for (const Case& c : cases) {
        test::TestWorld world(false);
        // Set before loading, because the burst fires during the load and would otherwise ignore
        // the share.
        world.engine().module<platform::RenderModule>()->setParticleShare(c.share);
        ASSERT_EQ(world.loadSceneJson(R"({"objects": [{"name": "P", "components": [
          {"type": "ParticleSystem", "rate": 40, "bursts": [[0, )" +
                                      std::to_string(c.burst) +
                                      R"(]], "lifetime": 5, "loop": false, "duration": 3}]}]})"),
                  "");
        auto* ps = world.find("P")->getComponent<platform::ParticleSystem>();
        EXPECT_EQ(ps->particles().size(), c.afterBurst) << c.share << " " << c.burst;
        // One second is within both the duration of 3 s and the lifetime of 5 s, so emission goes
        // on and no particle has died: the count is burst plus rate.
        world.stepSeconds(1.0f);
        EXPECT_NEAR(static_cast<double>(ps->particles().size()), c.afterRate, 2)
            << c.share << " " << c.burst;
    }
}

} // namespace
