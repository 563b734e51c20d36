/*
 * Loads a small scene into a headless engine with physics debugging on and checks the
 * "~physics-debug" nodes found under its objects. A box collider's node must carry a mesh of the
 * collider's size, and a wheel's ray must have turned green once the wheel touches the ground.
 */
#include "platform/app/CommandLine.h"
#include "platform/app/Host.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/WheelContact.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene/Install.h"
#include "platform/scene/SceneManager.h"

#include <gtest/gtest.h>

using namespace platform;

TEST(PhysicsDebugDraw, DressesCollidersAndColoursWheelRaysByContact) {
    Engine engine(EngineConfig{CC_SOURCE_DIR "/assets"});
    installScenes(engine);
    AppOptions options;
    options.headless = true;
    options.physicsDebug = true;
    std::string error;
    auto host = installPlatform(engine, options, error);
    SceneManager::of(engine).loadSceneFromJson(nlohmann::json::parse(R"({"objects": [
        {"name": "Ground", "position": [0, -0.5, 0], "components": [
            {"type": "BoxCollider", "size": [20, 1, 20]}]},
        {"name": "Cart", "position": [0, 0.5, 0], "components": [{"type": "Rigidbody", "mass": 50}],
         "children": [{"name": "Wheel", "components": [
            {"type": "WheelContact", "radius": 0.3, "suspensionDistance": 0.2}]}]}]})"),
                                               "Debug");
    engine.frame(0.02f);
    SceneObject* ground = engine.findPath("Ground");
    ASSERT_NE(ground->node().find("~physics-debug"), nullptr);
    MeshRenderer* shape =
        ground->node().find("~physics-debug")->object()->getComponent<MeshRenderer>();
    EXPECT_EQ(shape->size, Vec3(20, 1, 20));
    // The ray node is looked up once and read again after 50 more frames, so it has to be kept
    // from frame to frame, not rebuilt.
    Node* ray = engine.findPath("Cart/Wheel")->node().find("~physics-debug");
    ASSERT_NE(ray, nullptr);
    for (int i = 0; i < 50; ++i)
        engine.frame(0.02f);
    // Contact is asserted before colour, so a cart that never settled isn't mistaken for a wrongly
    // coloured ray.
    ASSERT_TRUE(engine.findPath("Cart/Wheel")->getComponent<WheelContact>()->isGrounded());
    EXPECT_GT(ray->object()->getComponent<MeshRenderer>()->material(0).color.g, 0.95f);
    EXPECT_LT(ray->object()->getComponent<MeshRenderer>()->material(0).color.r, 0.5f);
}
