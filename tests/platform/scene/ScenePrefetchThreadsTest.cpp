#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Resources.h"
#include "platform/scene/Install.h"
#include "platform/scene/Prefab.h"
#include "platform/scene/SceneLoader.h"
#include "platform/scene/SceneManager.h"
#include "support/TestWorld.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using namespace platform;

// A scene read ahead on another thread loads as one read at the switch: its objects, or, for a
// broken file, the same error; a switch to another scene reads that one as usual.
TEST(ScenePrefetchThreads, ASceneReadAheadLoadsAsOneReadAtTheSwitch) {
    test::TempDir dir;
    std::filesystem::create_directories(dir.path() + "/scenes");
    std::ofstream(dir.path() + "/scenes/Good.json") << R"({"objects": [{"name": "Here"}]})";
    std::ofstream(dir.path() + "/scenes/Other.json") << R"({"objects": [{"name": "There"}]})";
    std::ofstream(dir.path() + "/scenes/Broken.json") << R"({"objects": [)";
    struct Case {
        const char* prefetched;
        const char* loaded;
        const char* found; // null: the load fails
    } cases[] = {
        {"good", "Good", "Here"}, {"Good", "Other", "There"}, {"Broken", "Broken", nullptr}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.prefetched);
        Log::Capture log;
        Engine engine(EngineConfig{dir.path()});
        installScenes(engine);
        SceneManager::of(engine).setList({"Good", "Other", "Broken"});
        SceneManager::of(engine).prefetch(c.prefetched);
        ASSERT_TRUE(engine.scenes().loadScene(c.loaded));
        EXPECT_EQ(engine.scenes().applyPending(), c.found != nullptr);
        if (c.found) {
            EXPECT_NE(engine.find(c.found), nullptr);
        } else {
            EXPECT_EQ(log.count("cannot load scene 'Broken': " + dir.path() + "/scenes/Broken.json",
                                LogLevel::Error),
                      1);
        }
    }
}

// The prefabs a read-ahead scene names (and those they name) are parsed beside it, so the
// build asks the loader for none of them; the scene is built as one read at the switch. A
// prefab that cannot be read is left to the build, which reports it as it always did.
TEST(ScenePrefetchThreads, ThePrefabsASceneNamesAreReadAheadWithIt) {
    test::TempDir dir;
    std::filesystem::create_directories(dir.path() + "/scenes");
    std::filesystem::create_directories(dir.path() + "/prefabs");
    std::ofstream(dir.path() + "/prefabs/Cone.json")
        << R"({"name": "Cone", "children": [{"prefab": "Tip"}]})";
    std::ofstream(dir.path() + "/prefabs/Tip.json") << R"({"name": "Tip"})";
    std::ofstream(dir.path() + "/prefabs/Broken.json") << R"({"name": )";
    std::ofstream(dir.path() + "/scenes/Cones.json")
        << R"({"objects": [{"prefab" : "cone"}, {"name": "Stand", "children": [{"prefab":"Cone"}]}]})";
    std::ofstream(dir.path() + "/scenes/Bad.json") << R"({"objects": [{"prefab": "Broken"}]})";
    struct Case {
        const char* scene;
        bool prefetched;
        int loads;         // prefabs the build asked the loader for
        const char* found; // null: the load fails
    } cases[] = {{"Cones", true, 0, "Stand/Cone/Tip"},
                 {"Cones", false, 2, "Stand/Cone/Tip"},
                 {"Bad", true, 1, nullptr},
                 {"Bad", false, 1, nullptr}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.scene) + (c.prefetched ? " read ahead" : " read at the switch"));
        Log::Capture log;
        Engine engine(EngineConfig{dir.path()});
        installScenes(engine);
        int loads = 0;
        const std::string prefabs = dir.path() + "/prefabs";
        engine.resources().registerLoader<Prefab>(
            [&loads, prefabs](const std::string& name, std::string& error) {
                ++loads;
                return SceneLoader::readPrefab(prefabs, name, error);
            });
        SceneManager::of(engine).setList({"Cones", "Bad"});
        if (c.prefetched) SceneManager::of(engine).prefetch(c.scene);
        ASSERT_TRUE(engine.scenes().loadScene(c.scene));
        EXPECT_EQ(engine.scenes().applyPending(), c.found != nullptr);
        EXPECT_EQ(loads, c.loads);
        if (c.found) {
            EXPECT_NE(engine.find(c.found), nullptr);
            EXPECT_NE(engine.find("Cone/Tip"), nullptr);
        } else {
            EXPECT_EQ(log.count("cannot load scene 'Bad': " + dir.path() + "/scenes/Bad.json",
                                LogLevel::Error),
                      1);
        }
    }
}
