#pragma once

#include "level/Collisions.h"
#include "level/Deliver.h"
#include "level/GameManager.h"
#include "level/TimeManager.h"
#include "platform/anim/Animation.h"
#include "platform/input/Input.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/ParticleSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "support/TestWorld.h"
#include "vehicle/CarControllerV2.h"
#include "vehicle/HoldButton.h"

#include <fstream>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

namespace test {

// The shipped Level1 (or its layout under another level's name), started. Times below are from
// the scene's start: the first coldness point goes at 1 s, then one every 0.4 s on bicycle 1.
// The help card, which holds the first level until a tap, is left out unless a test asks.
class LevelFixture : public ::testing::Test {
protected:
    TestWorld world;
    GameManager* gm = nullptr;
    Collisions* col = nullptr;
    TimeManager* timer = nullptr;
    platform::Rigidbody* body = nullptr;

    void SetUp() override { load("Level1"); }

    void load(const std::string& sceneName, bool withHelp = false) {
        std::ifstream in(sourcePath("assets/scenes/Level1.json"));
        nlohmann::json scene = nlohmann::json::parse(in);
        if (!withHelp)
            for (auto& o : scene["objects"])
                if (o.value("name", "") == "LevelKit")
                    o["overrides"]["inGame/HelpBG#Image"] = {{"enabled", false}};
        ASSERT_EQ(world.loadSceneJson(scene.dump(), sceneName), "");
        platform::SceneObject* player = world.find("Player1");
        ASSERT_NE(player, nullptr);
        gm = player->getComponent<GameManager>();
        col = player->getComponent<Collisions>();
        timer = player->getComponent<TimeManager>();
        body = player->getComponent<platform::Rigidbody>();
        ASSERT_TRUE(gm && col && timer && body);
    }

    platform::SceneObject* point(int n) { return world.find("DeliveryPoint" + std::to_string(n)); }
    Deliver* deliver(int n) { return point(n)->getComponent<Deliver>(); }
    platform::Vec3 pointPosition(int n) { return point(n)->node().position(); }
    // Puts the bicycle at rest at `p` (on the ground), facing +z.
    void placeAt(platform::Vec3 p, platform::Vec3 velocity = platform::Vec3(0)) {
        body->moveTo({p.x, 0.4f, p.z}, platform::Quat(1, 0, 0, 0));
        body->setVelocity(velocity);
        body->setAngularVelocity(platform::Vec3(0));
    }
    int todaySale() { return world.prefs().getInt("TodaySale"); }
    platform::Text& text(const std::string& path) {
        return *world.find("LevelKit/" + path)->getComponent<platform::Text>();
    }
    platform::Image& image(const std::string& path) {
        return *world.find("LevelKit/" + path)->getComponent<platform::Image>();
    }
    bool effectPlaying(const std::string& name) {
        return world.find(name)->getComponent<platform::ParticleSystem>()->isPlaying();
    }
    platform::Input& input() { return *world.engine().module<platform::Input>(); }
    HoldButton& hold(const std::string& name) {
        return *world.find("RideControls/" + name)->getComponent<HoldButton>();
    }
    float timeScale() { return world.engine().timeScale(); }
};

} // namespace test
