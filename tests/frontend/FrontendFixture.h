#pragma once

#include "support/TestWorld.h"

#include "platform/input/Input.h"
#include "platform/scene/SceneManager.h"
#include "platform/ui/ScreenRect.h"

#include <gtest/gtest.h>

// The game's own front-end scenes, driven as a player would: presses land on the centre of a
// named on-screen element.
class FrontendTest : public ::testing::Test {
protected:
    test::TestWorld world;

    platform::Engine& engine() { return world.engine(); }
    platform::KeyValueStore& prefs() { return world.prefs(); }
    platform::Input& input() { return *engine().module<platform::Input>(); }
    std::string scene() { return engine().scenes().activeSceneName(); }

    // Opens a front-end scene by name and runs its first frame.
    void open(const std::string& name) {
        ASSERT_TRUE(world.loadScene(name)) << name;
        world.step();
    }
    // Lets a requested scene switch happen.
    void settle(int frames = 2) { world.step(frames); }

    platform::Vec2 centreOf(const std::string& name) {
        platform::SceneObject* o = world.find(name);
        EXPECT_TRUE(o) << name;
        if (!o) return {-1, -1};
        platform::Vec2 c = o->getComponent<platform::ScreenRect>()->screenCentre();
        return {c.x, engine().screenSize().y - c.y}; // bottom-left, as touches are
    }
    void touch(platform::Vec2 at, platform::TouchPhase phase, int finger = 1) {
        input().touchEvent(finger, at, phase);
        world.step();
    }
    void press(const std::string& name) { touch(centreOf(name), platform::TouchPhase::Began); }
    void release(const std::string& name) { touch(centreOf(name), platform::TouchPhase::Ended); }
    // A tap: down and up on the element, a frame each.
    void tap(const std::string& name) {
        const platform::Vec2 at = centreOf(name);
        touch(at, platform::TouchPhase::Began);
        touch(at, platform::TouchPhase::Ended);
    }
    template <class T> T* component(const std::string& object) {
        platform::SceneObject* o = world.find(object);
        return o ? o->getComponent<T>() : nullptr;
    }
};
