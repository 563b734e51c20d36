/*
 * Checks what the moving and decorative parts of a level do, from which player vehicle wakes to
 * which objects cast shadows. The tests load a small JSON scene, or for the shadow check a shipped
 * level file, step it frame by frame and compare node poses, component state or log lines. Loading
 * already runs one frame, so starting poses are read after it. Whatever the load itself depends
 * on, such as the chosen vehicle, the nothing-drawn flag, or a prefab or controller the scene
 * names, has to be in place before it.
 */
#include "frontend/VehicleSel.h"
#include "level/Bird.h"
#include "level/LevelSpawner.h"
#include "level/Rotate.h"
#include "level/ScrollingUVs.h"
#include "level/Swarm.h"
#include "platform/anim/Animation.h"
#include "platform/anim/AnimatorController.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/RenderModule.h"
#include "platform/scene/Prefab.h"
#include "support/TestWorld.h"
#include "vehicle/CarControllerV2.h"

#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

using namespace platform;

namespace {

// The scene-set activation of the five vehicles in the scene below.
const char* kFiveVehicles = R"({"objects": [
  {"name": "Ground", "position": [0, -0.5, 0], "components": [
      {"type": "BoxCollider", "size": [100, 1, 100]}]},
  {"name": "Setup", "components": [{"type": "InstantiatePlayer", "Player1": "Player1",
      "Player2": "Player2", "Player3": "Player3", "Player4": "Player4", "Player5": "Player5"}]},
  {"prefab": "Bicycle", "name": "Player1", "position": [0, 0.4, 0]},
  {"prefab": "Bicycle", "name": "Player2", "position": [4, 0.4, 0], "active": false},
  {"prefab": "Bicycle", "name": "Player3", "position": [8, 0.4, 0], "active": false},
  {"prefab": "Bicycle", "name": "Player4", "position": [12, 0.4, 0], "active": false},
  {"prefab": "Bicycle", "name": "Player5", "position": [16, 0.4, 0], "active": false}]})";

// The parameter is the value put in VehicleSel::CurrentVehicle. That is a static which outlives
// the test's world, so TearDown sets it back to 0; otherwise a later test in the same process
// would load its scene with this test's choice.
struct VehicleChoice : ::testing::TestWithParam<int> {
    void TearDown() override { VehicleSel::CurrentVehicle = 0; }
};

} // namespace

// Only the chosen vehicle wakes, so the controller that claims the static instance is its own.
TEST_P(VehicleChoice, OnlyTheChosenVehicleIsActiveAndOwnsTheController) {
    const int chosen = GetParam();
    // Set before the load, because the checks below run without a further step: the choice has to
    // take effect while the scene loads.
    VehicleSel::CurrentVehicle = chosen;
    test::TestWorld world;
    ASSERT_EQ(world.loadSceneJson(kFiveVehicles), "");
    // A choice of 3 expects Player3 alone to be active. 0, 6 and -1 name no vehicle, so the scene
    // stays as saved, where Player1 is the one not marked inactive.
    const int expectActive = chosen >= 1 && chosen <= 5 ? chosen : 1; // else as saved
    for (int i = 1; i <= 5; ++i) {
        SceneObject* p = world.find("Player" + std::to_string(i));
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->activeSelf(), i == expectActive) << "Player" << i;
        // A controller on an inactive vehicle must not have started, or it could claim the static
        // instance checked below.
        EXPECT_EQ(p->getComponent<CarControllerV2>()->started(), i == expectActive);
    }
    ASSERT_TRUE(CarControllerV2::insctance);
    EXPECT_EQ(CarControllerV2::insctance->object()->name(),
              "Player" + std::to_string(expectActive));
}

// Both ends and the middle of the valid range, then the values just outside it on either side.
INSTANTIATE_TEST_SUITE_P(Scenery, VehicleChoice, ::testing::Values(1, 3, 5, 0, 6, -1));

// The prop turns by time and the tyre by frame count, and the cases are picked to tell the two
// apart.
TEST(Scenery, PropsTurnAtTheirRates) {
    struct Case {
        float frameTime;
        int frames;
        float rotateDegrees; // expected yaw change of the prop
        float tyreDegrees;   // expected turn of the tyre
    };
    // The prop goes at 100 degrees a second and the tyre at 5 degrees a frame. 30 frames of 1/60 s
    // give 50 and 150; 3 frames of 1/30 s last 0.1 s and give 10 and 15. A tyre scaled by time
    // would pass the first two rows and fail the last.
    const Case cases[] = {
        {1.0f / 60, 1, 100.0f / 60, 5}, {1.0f / 60, 30, 50, 150}, {1.0f / 30, 3, 10, 15}};
    for (const Case& c : cases) {
        test::TestWorld world;
        ASSERT_EQ(world.loadSceneJson(R"({"objects": [
            {"name": "Prop", "rotation": [10, 20, 0], "components": [{"type": "Rotate"}]},
            {"name": "Tyre", "components": [{"type": "RotateTyte"}]}]})"),
                  "");
        SceneObject* prop = world.find("Prop");
        SceneObject* tyre = world.find("Tyre");
        // Read after the load, whose own frame has already turned both objects; the expected
        // degrees cover just the frames stepped below.
        const Vec3 before = prop->node().eulerAngles();
        const Quat tyreBefore = tyre->node().localRotation();
        world.step(c.frames, c.frameTime);
        const Vec3 after = prop->node().eulerAngles();
        EXPECT_NEAR(deltaAngle(before.y, after.y), c.rotateDegrees, 0.05f) << c.frameTime;
        EXPECT_NEAR(after.x, before.x, 0.01f); // pitch and roll stay
        EXPECT_NEAR(deltaAngle(before.z, after.z), 0, 0.01f);
        // Undoing the starting rotation first leaves the turn in the tyre's own frame. The largest
        // expected turn, 150 degrees, is under half a turn, so the angle is unambiguous, and abs
        // on the axis accepts either direction about x.
        const Quat turn = glm::inverse(tyreBefore) * tyre->node().localRotation();
        EXPECT_NEAR(glm::degrees(glm::angle(turn)), c.tyreDegrees, 0.05f);
        EXPECT_NEAR(std::abs(glm::axis(turn).x), 1, 1e-3f);
    }
}

// The car starts tilted, away from the hill point, and is given a velocity, so position, rotation
// and speed each have something to be reset from.
TEST(Scenery, RespawnHillLeavesTheVehicleOnThePointAtRestThenFreesItsRotation) {
    test::TestWorld world;
    ASSERT_EQ(world.loadSceneJson(R"({"objects": [
        {"name": "Ground", "position": [0, -0.5, 0], "components": [
            {"type": "BoxCollider", "size": [100, 1, 100]}]},
        {"name": "Road", "position": [0, 0.5, 0]},
        {"name": "Hill", "position": [10, 1.5, 5], "rotation": [0, 90, 0]},
        {"name": "Car", "position": [-5, 3, 0], "rotation": [20, 0, 30], "components": [
            {"type": "Rigidbody", "mass": 10}, {"type": "BoxCollider", "size": [1, 1, 2]}]},
        {"name": "Debug", "components": [{"type": "LevelSpawner", "spawnPointRoad": "Road",
            "spawnPointHill": "Hill", "playerCar": "Car"}]}]})"),
              "");
    auto* spawner = world.find("Debug")->getComponent<LevelSpawner>();
    SceneObject* car = world.find("Car");
    auto* body = car->getComponent<Rigidbody>();
    world.step(10);
    body->setVelocity({3, 1, 0});
    spawner->RespawnHill();
    EXPECT_NEAR(glm::length(car->node().position() - Vec3(10, 1.5f, 5)), 0, 1e-4f);
    // A quaternion and its negative are the same orientation, so the dot product may come out as 1
    // or -1; abs accepts both.
    EXPECT_NEAR(std::abs(glm::dot(car->node().rotation(), eulerToQuat({0, 90, 0}))), 1, 1e-4f);
    EXPECT_NEAR(glm::length(body->velocity()), 0, 1e-5f);
    EXPECT_TRUE(body->freezeRotation());
    // The freeze is timed from the respawn. The two waits bracket its end: still held after 0.4 s,
    // released by 0.6 s.
    world.stepSeconds(0.4f);
    EXPECT_TRUE(body->freezeRotation());
    world.stepSeconds(0.2f);
    EXPECT_FALSE(body->freezeRotation());
}

// Two birds run side by side: one whose animator keeps entering a state tagged NewAnim, and one
// whose single state has no tag and so must never trigger a pick.
TEST(Scenery, BirdsPickAnAnimationOnlyOnEnteringANewAnimState) {
    test::TestWorld world;
    std::string error;
    // Registers a controller under a name the scene can refer to, so it has to be called before
    // the load. A failed ASSERT in here leaves just the lambda, not the test.
    auto controller = [&](const char* name, const char* json) {
        auto c = AnimatorController::fromJson(name, nlohmann::json::parse(json),
                                              world.engine().resources(), error);
        ASSERT_TRUE(c) << error;
        world.engine().resources().add<AnimatorController>(name, c);
    };
    // A little of a clip in an untagged state, then in a tagged one, over and over.
    controller("Picking", R"({"parameters": {"AnimNum": "int"}, "default": "Cruise",
        "states": [{"name": "Cruise", "clip": "Call"},
                   {"name": "Pick", "clip": "Call", "tags": ["NewAnim"]}],
        "transitions": [{"from": "Cruise", "to": "Pick", "exitTime": 0.1},
                        {"from": "Pick", "to": "Cruise", "exitTime": 0.1}]})");
    // The default of 7 lies outside the 0 to 3 a bird with animCount 3 may pick, so a single
    // unwanted pick would show at the end.
    controller("Never", R"({"parameters": {"AnimNum": {"type": "int", "default": 7}},
        "default": "Cruise", "states": [{"name": "Cruise"}]})");
    ASSERT_EQ(world.loadSceneJson(R"({"objects": [
        {"name": "Picker", "position": [0, 5, 0], "components": [
            {"type": "Animator", "controller": "Picking"},
            {"type": "Bird", "animCount": 3, "amplitudeX": 0.5, "amplitudeY": 1,
             "speedX": 90, "speedY": 200}]},
        {"name": "Still", "components": [{"type": "Animator", "controller": "Never"},
            {"type": "Bird", "animCount": 3}]}]})"),
              "");
    auto* picker = world.find("Picker")->getComponent<Animator>();
    float maxOffset = 0;
    for (int i = 0; i < 120; ++i) {
        world.step();
        const Vec3 p = world.find("Picker")->node().position();
        maxOffset = std::max(maxOffset, glm::length(p - Vec3(0, 5, 0)));
        const int n = picker->getInteger("AnimNum");
        // Both ends are allowed: animCount itself is a valid pick, and 0 is also what the
        // parameter reads before the first one.
        ASSERT_GE(n, 0);
        ASSERT_LE(n, 3);
    }
    EXPECT_TRUE(world.logged("Bird anim: "));
    // It bobs within its amplitudes around where it started.
    EXPECT_GT(maxOffset, 0.1f);
    // The start may itself lie at one extreme of the bobbing, so the farthest it can get is the
    // full diagonal between extremes: 2 * sqrt(0.5² + 1²), about 2.24. The last term is for
    // rounding.
    EXPECT_LE(maxOffset, std::sqrt(0.5f * 0.5f + 1.0f) * 2 + 1e-3f);
    EXPECT_EQ(world.find("Still")->getComponent<Animator>()->getInteger("AnimNum"), 7);
}

// The flock hangs under a turning centre, so its height shows its own bobbing while its x and z
// show the centre's turning.
TEST(Scenery, AFlockCopiesItsBirdsAroundItAndBobs) {
    test::TestWorld world;
    // A prefab made in code, with nothing but a name, keeps the test free of asset files. It must
    // be registered before the load, since the copies are expected as soon as the scene is there.
    auto dot = std::make_shared<Prefab>();
    dot->name = "Dot";
    dot->root = {{"name", "Dot"}};
    world.engine().resources().add<Prefab>("Dot", dot);
    ASSERT_EQ(world.loadSceneJson(R"({"objects": [
        {"name": "Center", "position": [0, 10, 0], "components": [
            {"type": "SwarmCenter", "speed": 30}],
         "children": [{"name": "Flock", "position": [5, 0, 0], "components": [
            {"type": "Swarm", "bird": "Dot", "birdsCount": 4, "swarmRadius": 3,
             "birdsDistance": 1.5, "amplitude": 0.5, "speed": 180}]}]}]})"),
              "");
    SceneObject* flock = world.find("Center/Flock");
    ASSERT_EQ(flock->node().children().size(), 4u);
    for (Node* bird : flock->node().children()) {
        const Vec3 local = bird->position() - flock->node().position();
        // Offsets run from 0 to swarmRadius on each axis, so the copies fill a cube with the
        // flock's node at one corner, not a ball centred on it.
        for (int axis = 0; axis < 3; ++axis) {
            EXPECT_GE(local[axis], -1e-4f);
            EXPECT_LE(local[axis], 3 + 1e-4f);
        }
    }
    float lo = 1e9f, hi = -1e9f;
    // 120 frames of 1/60 s at 180 degrees a second make one whole cycle, so both the top and the
    // bottom are reached: 2 * 0.5 = 1 between them.
    for (int i = 0; i < 120; ++i) {
        world.step();
        lo = std::min(lo, flock->node().position().y);
        hi = std::max(hi, flock->node().position().y);
    }
    EXPECT_NEAR(hi - lo, 1.0f, 0.05f); // a full bob, ±amplitude
    // The centre turned and carried the flock off its starting bearing.
    EXPECT_GT(std::abs(flock->node().position().x - 5) + std::abs(flock->node().position().z),
              0.1f);
}

// In a run that draws nothing, motion that is only ever drawn stands still: the bird prefab's
// wing beats and bobbing, a flock's turning and bobbing, a prop's turning, a decorative
// spinner and clip player, particles. The bird's animator still plays and picks, drawing from
// the shared random stream as before, the clip still plays; an ordinary spinner still turns.
TEST(Scenery, ARunThatDrawsNothingSkipsOnlyWhatIsDrawn) {
    // One row per object whose pose is compared. Pivot is the control: it has the same Spinner as
    // Beacon without the decorative mark, so it has to turn in both runs.
    struct Case {
        const char* object;
        bool onlyDrawn; // stands still when nothing is drawn
    };
    const Case cases[] = {
        {"Bird/WingL", true}, {"Bird", true},   {"Center/Flock", true},     {"Prop", true},
        {"Beacon", true},     {"Pivot", false}, {"Waver/Figure/ArmR", true}};
    // One number drawn at the end of each run. They match only if both runs took the same draws
    // from the shared stream before it, so skipping a drawn-only effect must not skip a draw that
    // others depend on.
    std::vector<int> nextRandom;
    for (bool nothingDrawn : {false, true}) {
        SCOPED_TRACE(nothingDrawn ? "nothing drawn" : "drawn");
        test::TestWorld world;
        // Set before the load, so that the frame run by loading already obeys it.
        world.engine().setNothingDrawn(nothingDrawn);
        ASSERT_EQ(world.loadSceneJson(R"({"objects": [
            {"prefab": "Bird", "name": "Bird", "position": [0, 5, 0]},
            {"name": "Center", "components": [{"type": "SwarmCenter", "speed": 30}],
             "children": [{"name": "Flock", "position": [5, 0, 0], "components": [
                {"type": "Swarm", "bird": "Bird", "birdsCount": 2, "amplitude": 0.5,
                 "speed": 90}]}]},
            {"name": "Prop", "components": [{"type": "Rotate"}]},
            {"name": "Beacon", "components": [{"type": "Spinner", "decorative": true}]},
            {"name": "Pivot", "components": [{"type": "Spinner"}]},
            {"name": "Waver", "components": [{"type": "Animation", "clip": "Call",
                "decorative": true}], "children": [{"name": "Figure", "children": [
                {"name": "ArmR"}]}]},
            {"name": "Leaves", "components": [{"type": "ParticleSystem", "rate": 30}]}]})"),
                  "");
        // Takes the world pose, so an object carried by a moving parent counts as moved too.
        const auto pose = [&](const char* name) {
            const Node& n = world.find(name)->node();
            return std::pair(n.position(), n.rotation());
        };
        std::vector<std::pair<Vec3, Quat>> before;
        for (const Case& c : cases)
            before.push_back(pose(c.object));
        world.stepSeconds(5); // past the first flapping spell, into a pick
        // A pose is expected to change unless the object is drawn-only and this run draws nothing.
        // Beacon thus moves in the first run and stands in the second; Pivot moves in both.
        for (size_t i = 0; i < std::size(cases); ++i)
            EXPECT_EQ(pose(cases[i].object) != before[i], !(cases[i].onlyDrawn && nothingDrawn))
                << cases[i].object;
        EXPECT_EQ(world.find("Leaves")->getComponent<ParticleSystem>()->particles().empty(),
                  nothingDrawn);
        EXPECT_TRUE(world.logged("Bird anim: "));
        EXPECT_TRUE(world.find("Waver")->getComponent<Animation>()->isPlaying("Call"));
        EXPECT_TRUE(world.logged("no node \"Figure/Head\"")); // reported, drawn or not
        nextRandom.push_back(world.engine().random().range(0, 1 << 30));
    }
    EXPECT_EQ(nextRandom[0], nextRandom[1]);
}

TEST(Scenery, ScrollingTexturesFollowTheRateWhileTheRendererIsOn) {
    test::TestWorld world;
    ASSERT_EQ(world.loadSceneJson(R"({"objects": [
        {"name": "Water", "components": [{"type": "MeshRenderer", "shape": "plane"},
            {"type": "ScrollingUVs", "uvAnimationRate": [0.5, -0.25]}]},
        {"name": "Belt", "components": [{"type": "MeshRenderer", "shape": "box"},
            {"type": "ScrollingUVs", "materialIndex": 3}]}]})"),
              "");
    auto* water = world.find("Water")->getComponent<MeshRenderer>();
    // 60 frames of 1/60 s make one second, so the offset equals the rate itself.
    world.step(59); // 60 frames with the loading one
    const Vec2 at1s = water->material(0).textureOffset(Material::kMainTexture);
    EXPECT_NEAR(at1s.x, 0.5f, 1e-3f);
    EXPECT_NEAR(at1s.y, -0.25f, 1e-3f);
    EXPECT_NEAR(water->material(0).textureOffset("bumpMap").x, 0.5f, 1e-3f);
    // With the renderer off the material keeps the last offset written to it, although time goes
    // on.
    water->setEnabled(false);
    world.step(60);
    EXPECT_NEAR(water->material(0).textureOffset(Material::kMainTexture).x, 0.5f, 1e-3f);
    // By the next step 121 frames have passed: 121/60 * 0.5 = 1.0083, the 1 + 0.5/60 expected
    // below. The offset is not wrapped back at 1.
    water->setEnabled(true);
    world.step();
    // The offset kept counting while the renderer was off.
    EXPECT_NEAR(water->material(0).textureOffset(Material::kMainTexture).x, 1.0f + 0.5f / 60,
                1e-3f);
    // Belt asks for a material its mesh does not have; that is reported in the log and the scene
    // keeps running.
    EXPECT_TRUE(world.logged("ScrollingUVs materialIndex 3 names no material"));
}

TEST(Scenery, ContactsAreLogged) {
    test::TestWorld world;
    ASSERT_EQ(world.loadSceneJson(R"({"objects": [
        {"name": "Floor", "position": [0, -0.5, 0], "components": [
            {"type": "BoxCollider", "size": [20, 1, 20]}]},
        {"name": "Crate", "position": [0, 1, 0], "components": [{"type": "Rigidbody"},
            {"type": "BoxCollider"}, {"type": "Lf"}]}]})"),
              "");
    // Long enough for the crate to drop onto the floor. The message ends with the name of the
    // object that was hit.
    world.stepSeconds(1);
    EXPECT_TRUE(world.logged("CollidedFloor"));
}

// What lies under everything shades nothing: a caster as wide as the sun's 56 m square fills
// every texel of its map (twice, top and bottom) and puts no shadow on anything.
TEST(Scenery, NoLevelCastsAShadowFromSomethingAsWideAsTheSunsSquare) {
    for (int level : {1, 7, 15}) {
        const std::string name = "Level" + std::to_string(level);
        std::ifstream in(test::sourcePath("assets/scenes/" + name + ".json"));
        std::stringstream text;
        text << in.rdbuf();
        test::TestWorld world;
        ASSERT_EQ(world.loadSceneJson(text.str(), name), "") << name;
        auto* r = world.engine().module<platform::RenderModule>();
        static_cast<platform::NullBackend&>(r->backend()).keepFrames = true;
        world.step();
        // Without sun shadows in the recorded frame the sizes below would say nothing about what
        // the map holds.
        ASSERT_TRUE(r->lastFrame().sunShadows) << name;
        // Each renderer, whether drawn on its own or merged with the scenery around it.
        int casters = 0;
        for (const auto* list : {&r->meshes, &r->scenery})
            for (platform::MeshRenderer* m : list->items()) {
                if (!m->castShadows) continue;
                ++casters;
                const platform::Mesh& mesh = m->drawnMesh();
                // The w of 0 leaves out the translation, so the extent is just scaled and turned.
                // A 10 by 2 by 4 box turned 90 degrees about y gives 4 and 10 across with one sign
                // flipped, hence the abs below.
                const platform::Vec3 size =
                    platform::Vec3(m->node().drawMatrix() *
                                   platform::Vec4(mesh.boundsMax() - mesh.boundsMin(), 0));
                EXPECT_LT(std::max(std::abs(size.x), std::abs(size.z)), 56.0f) << name;
            }
        // Guards against passing on an empty list: a level where nothing casts would meet the size
        // limit trivially.
        EXPECT_GT(casters, 10) << name; // trees and houses still do
    }
}
