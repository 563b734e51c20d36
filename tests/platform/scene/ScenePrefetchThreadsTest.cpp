#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/scene/Install.h"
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
