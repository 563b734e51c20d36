#include "platform/core/Engine.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderModule.h"
#include "support/TestWorld.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>

namespace {

using platform::Vec3;

// What a frame shows of its opaque meshes: every corner in world space with the colour it is
// drawn in (material times vertex, in whole 255ths), whatever draw it came in.
using Corner = std::array<long, 7>;

std::vector<Corner> shownCorners(const platform::SceneFrame& frame) {
    std::vector<Corner> out;
    for (const platform::DrawItem& item : frame.opaque) {
        if (!item.inView) continue;
        for (uint32_t i = item.first; i < item.first + item.count; ++i) {
            const platform::MeshVertex& v = item.mesh->vertices[i];
            const Vec3 p = Vec3(item.model * platform::Vec4(v.position, 1));
            const platform::Color& c = item.material->color;
            const float tint[4] = {c.r, c.g, c.b, c.a};
            Corner k{std::lround(p.x * 1e3), std::lround(p.y * 1e3), std::lround(p.z * 1e3)};
            for (int ch = 0; ch < 4; ++ch)
                k[3 + ch] = std::lround(static_cast<float>(v.color >> (8 * ch) & 0xffu) * tint[ch]);
            out.push_back(k);
        }
    }
    std::sort(out.begin(), out.end());
    return out;
}

struct World {
    test::TestWorld world{false};
    platform::RenderModule* render = nullptr;

    // The camera at the origin looking along +z, a sun, and `objects` (JSON, comma-led);
    // small meshes gathered or each drawn on its own.
    explicit World(const std::string& objects, bool gather = true) {
        const std::string json =
            R"({"objects": [{"name": "Cam", "tag": "MainCamera", "components": [{"type": "Camera"}]},
            {"name": "Sun", "rotation": [60, 0, 0], "components": [{"type": "Light",
             "lightType": "Directional", "shadows": true}]})" +
            objects + "]}";
        EXPECT_EQ(world.loadSceneJson(json), "");
        render = world.engine().module<platform::RenderModule>();
        static_cast<platform::NullBackend&>(render->backend()).keepFrames = true;
        if (!gather) render->setGatherVertices(0);
        world.step();
    }
    const platform::SceneFrame& frame() const { return render->lastFrame(); }
};

// A street's worth of parts of one object: posts, cones and houses in three colours, turned,
// scaled and one mirrored.
std::string street(bool scenery) {
    const std::string flag = scenery ? R"(, "scenery": true)" : "";
    std::string objs = R"(, {"name": "Street", "children": [{"name": "Sign"})";
    const char* colours[] = {"[0.9, 0.2, 0.2]", "[0.2, 0.7, 0.3]", "[0.33, 0.35, 0.4]"};
    for (int i = 0; i < 12; ++i) {
        const char* shape = i % 3 == 0 ? "cone" : i % 3 == 1 ? "cylinder" : "box";
        objs += R"(, {"name": "Part)" + std::to_string(i) + R"(", "position": [)" +
                std::to_string(i % 4 * 2.5 - 4) + ", " + std::to_string(i * 0.1) + ", " +
                std::to_string(8 + i) + R"(], "rotation": [0, )" + std::to_string(i * 29) +
                R"(, )" + std::to_string(i == 5 ? 20 : 0) + R"(], "scale": )" +
                (i == 7 ? "[-1, 2, 1]" : "[1, 1.5, 1]") +
                R"(, "components": [{"type": "MeshRenderer",
                "shape": ")" +
                shape + R"(", "detail": 7, "materials": [{"color": )" + colours[i % 3] + "}]" +
                flag + "}]}";
    }
    return objs + "]}";
}

// Corners that differ by more than rounding: a thousandth of a metre, a 255th of a colour
// (baked into 8-bit vertices); the lists are sorted alike.
size_t differing(const std::vector<Corner>& got, const std::vector<Corner>& want) {
    if (got.size() != want.size()) return std::max(got.size(), want.size());
    size_t off = 0;
    for (size_t i = 0; i < want.size(); ++i)
        for (int k = 0; k < 7; ++k)
            if (std::abs(got[i][k] - want[i][k]) > 1) ++off;
    return off;
}

TEST(SceneryMerge, MergedSceneryShowsTheSameTrianglesInFewerDraws) {
    World loose(street(false), false), merged(street(true), false);
    ASSERT_EQ(loose.frame().opaque.size(), 12u);
    // Three colours of one look, all closed and casting shadows: one draw for each of the two
    // squares of ground they stand on (either side of x = 0).
    EXPECT_EQ(merged.frame().opaque.size(), 2u);
    EXPECT_EQ(differing(shownCorners(merged.frame()), shownCorners(loose.frame())), 0u);
    for (const platform::DrawItem& item : merged.frame().opaque) {
        EXPECT_EQ(item.model, platform::Mat4(1)); // already in world space
        EXPECT_TRUE(item.castShadows);
    }
}

// Each case is a part beside a red box of scenery at (0, 0, 10); `apart` says whether it
// must be drawn on its own.
TEST(SceneryMerge, WhatDrawsDifferentlyStaysApart) {
    struct Case {
        const char* name;
        const char* part; // the second object's position and MeshRenderer fields
        bool apart;
    } cases[] = {
        {"another colour", R"("position": [1, 0, 10], "components": [{"type": "MeshRenderer",
          "scenery": true, "materials": [{"color": [0, 0, 1]}]}])",
         false},
        {"not scenery", R"("position": [1, 0, 10], "components": [{"type": "MeshRenderer",
          "materials": [{"color": [1, 0, 0]}]}])",
         true},
        {"see-through", R"("position": [1, 0, 10], "components": [{"type": "MeshRenderer",
          "scenery": true, "materials": [{"color": [1, 0, 0, 0.5]}]}])",
         true},
        {"glowing", R"("position": [1, 0, 10], "components": [{"type": "MeshRenderer",
          "scenery": true, "materials": [{"color": [1, 0, 0], "emission": [0.5, 0.5, 0, 1]}]}])",
         true},
        {"unlit", R"("position": [1, 0, 10], "components": [{"type": "MeshRenderer",
          "scenery": true, "materials": [{"color": [1, 0, 0], "unlit": true}]}])",
         true},
        {"casting no shadow", R"("position": [1, 0, 10], "components": [{"type": "MeshRenderer",
          "scenery": true, "castShadows": false, "materials": [{"color": [1, 0, 0]}]}])",
         true},
        {"open (a plane)", R"("position": [1, 0, 10], "components": [{"type": "MeshRenderer",
          "scenery": true, "shape": "plane", "materials": [{"color": [1, 0, 0]}]}])",
         true},
        {"in the next square", R"("position": [1, 0, 90], "components": [{"type": "MeshRenderer",
          "scenery": true, "materials": [{"color": [1, 0, 0]}]}])",
         true},
        {"larger than a square", R"("position": [1, 0, 10], "components": [{"type": "MeshRenderer",
          "scenery": true, "size": [100, 1, 100], "materials": [{"color": [1, 0, 0]}]}])",
         true},
    };
    for (const Case& c : cases) {
        World w(R"(, {"name": "Red", "position": [0, 0, 10], "components": [{"type": "MeshRenderer",
                "scenery": true, "materials": [{"color": [1, 0, 0]}]}]}, {"name": "Other", )" +
                std::string(c.part) + "}");
        const auto& f = w.frame();
        EXPECT_EQ(f.opaque.size() + f.blended.size(), c.apart ? 2u : 1u) << c.name;
    }
}

// Switching a part off remakes the merge without it, and on again with it; so does removing it.
TEST(SceneryMerge, SwitchingAPartOffOrRemovingItRemakesTheMerge) {
    World w(street(true));
    const size_t all = shownCorners(w.frame()).size();
    auto* part = w.world.find("Part4");
    const size_t own = part->getComponent<platform::MeshRenderer>()->drawnMesh().vertices.size();
    part->setActive(false);
    w.world.step();
    EXPECT_EQ(shownCorners(w.frame()).size(), all - own);
    part->setActive(true);
    w.world.step();
    EXPECT_EQ(shownCorners(w.frame()).size(), all);
    w.world.engine().destroy(part);
    w.world.step(2);
    EXPECT_EQ(shownCorners(w.frame()).size(), all - own);
}

// Small meshes that move are gathered anew each frame: the same triangles in fewer draws,
// where they are this frame.
TEST(GatheredMeshes, ShowTheSameTrianglesWhereverTheyMove) {
    World loose(street(false), false), gathered(street(false));
    ASSERT_EQ(gathered.frame().opaque.size(), 1u);
    EXPECT_EQ(differing(shownCorners(gathered.frame()), shownCorners(loose.frame())), 0u);
    // Nothing moved: the same mesh, not made again (nor sent to the driver again).
    const platform::Mesh* mesh = gathered.frame().opaque[0].mesh;
    const uint32_t revision = mesh->revision();
    gathered.world.step();
    EXPECT_EQ(gathered.frame().opaque[0].mesh, mesh);
    EXPECT_EQ(mesh->revision(), revision);
    for (World* w : {&loose, &gathered}) {
        w->world.find("Part3")->node().translate({0.5f, 1, 0});
        w->world.find("Part8")->node().rotateLocal({1, 0, 0}, 40);
        w->world.step();
    }
    EXPECT_NE(mesh->revision(), revision);
    EXPECT_EQ(differing(shownCorners(gathered.frame()), shownCorners(loose.frame())), 0u);
}

// Beside a small red box at (0, 0, 10), both parts of one object; whether a second mesh is
// drawn on its own.
TEST(GatheredMeshes, WhatDrawsDifferentlyOrIsLargeStaysApart) {
    struct Case {
        const char* name;
        const char* renderer; // the second object's MeshRenderer fields
        bool apart;
        bool ownObject = false; // a top-level object of its own, not the red box's sibling
    } cases[] = {
        {"another colour", R"("materials": [{"color": [0, 0, 1]}])", false},
        {"another object", R"("materials": [{"color": [1, 0, 0]}])", true, true},
        {"see-through", R"("materials": [{"color": [1, 0, 0, 0.5]}])", true},
        {"glowing", R"("materials": [{"color": [1, 0, 0], "emission": [0.5, 0.5, 0, 1]}])", true},
        {"casting no shadow", R"("castShadows": false)", true},
        {"large (a fine sphere)", R"("shape": "sphere", "detail": 40)", true},
    };
    for (const Case& c : cases) {
        const std::string red = R"({"name": "Red", "position": [0, 0, 10], "components": [
                {"type": "MeshRenderer", "materials": [{"color": [1, 0, 0]}]}]})";
        const std::string other = R"({"name": "Other", "position": [1, 0, 10], "components": [
                {"type": "MeshRenderer", )" +
                                  std::string(c.renderer) + "}]}";
        World w(c.ownObject ? ", " + red + ", " + other
                            : R"(, {"name": "Group", "children": [)" + red + ", " + other + "]}");
        const auto& f = w.frame();
        EXPECT_EQ(f.opaque.size() + f.blended.size(), c.apart ? 2u : 1u) << c.name;
    }
}

// Scenery the shadow square never reaches and the camera cannot see is not listed at all.
TEST(SceneryMerge, MergedSceneryOutOfSightIsLeftOut) {
    World w(R"(, {"name": "Ahead", "position": [0, 0, 10], "components": [{"type": "MeshRenderer",
              "scenery": true}]}, {"name": "Behind", "position": [0, 0, -200], "components": [
              {"type": "MeshRenderer", "scenery": true}]})");
    ASSERT_EQ(w.render->mergedScenery().size(), 2u);
    ASSERT_EQ(w.frame().opaque.size(), 1u);
    EXPECT_GT(w.frame().opaque[0].mesh->boundsMin().z, 0);
}

} // namespace
