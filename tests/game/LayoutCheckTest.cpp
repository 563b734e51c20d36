// Every scene of the list, with each panel and advertisement it can show, on every screen shape
// the game is for: nothing leaves the screen, no two pressable elements overlap, no text is
// bigger than its box and nothing to press is smaller than a finger. A fault is printed with
// the scene, the state, the shape and the element's path and rectangle.
#include "platform/ui/LayoutCheck.h"
#include "game/LayoutStates.h"
#include "support/TestWorld.h"

#include <gtest/gtest.h>

#include <climits>
#include <ostream>
#include <regex>
#include <string>
#include <vector>

namespace {

// Faults known and not mended yet: scene, state and shape as regular expressions, and a
// fragment of the fault's text. Each entry must still happen, or the test asks to remove it.
struct Known {
    const char* scene;
    const char* state;
    const char* shape;
    const char* fault;
};
const Known kKnown[] = {
    // With banners along the top (the game shows none yet) a 20:9 phone keeps too little height
    // for the level board and, in Level 1, for the help card above the pedals.
    {"LevelSelection", "banners", "2340x1080|2400x1080.*", "off screen: GridCanvas/Board"},
    {"Level1", "banners", "2048x1536|2340x1080|2400x1080.*|960x720", "with LevelKit/inGame/HelpBG"},
    {"Level1", "banners", "2340x1080|2400x1080", "with LevelKit/inGame/TaskBG"},
    // Nor for the settings board, which on a 4:3 tablet shrinks below a finger.
    {"Settings", "banners", "2340x1080|2400x1080.*", "off screen: SetCanvas/Board"},
    {"Settings", "banners", "2340x1080|2400x1080 cut-out left", "crowded: SetCanvas/Home"},
    {"Settings", "banners", "2048x1536|960x720", "too small: SetCanvas/Board/"},
};

bool matches(const char* pattern, const std::string& s) {
    return std::regex_match(s, std::regex(*pattern ? pattern : ".*"));
}

// Which of the states are worth a look in this scene: the advertisements and the panels are the
// same on every level, so they are shown on the first and the last.
bool worthChecking(const LayoutState& state, const std::string& scene,
                   const std::vector<std::string>& scenes) {
    if (!state.appliesTo(scene)) return false;
    const bool level = scene.rfind("Level", 0) == 0 && scene != "LevelSelection";
    if (!level || state.name.empty() || state.name == "play") return true;
    std::string last;
    for (const std::string& s : scenes)
        if (s.rfind("Level", 0) == 0 && s != "LevelSelection") last = s;
    return scene == "Level1" || scene == last;
}

class LayoutCheck : public ::testing::TestWithParam<ScreenShape> {};

} // namespace

// The shape's name in ctest's list, not its bytes.
void PrintTo(const ScreenShape& shape, std::ostream* os) {
    *os << shape.name;
}

namespace {

TEST_P(LayoutCheck, EveryScreenFits) {
    const ScreenShape& shape = GetParam();
#ifdef CC_SANITIZED
    // The sanitizers look at the check's own code: one shape shows it all.
    if (shape.name != layoutShapes().front().name) GTEST_SKIP();
#endif
    std::vector<std::string> scenes;
    {
        test::TestWorld probe;
        scenes = probe.engine().scenes().list();
    }
    ASSERT_FALSE(scenes.empty());
    std::vector<int> used(std::size(kKnown), 0);
    std::vector<std::string> unexpected;
    int screens = 0;
    for (const LayoutState& state : layoutStates())
        for (const std::string& scene : scenes) {
            if (!worthChecking(state, scene, scenes)) continue;
            // A world of its own: an advertisement or a fill left over would cover the next.
            test::TestWorld world;
            platform::Engine& engine = world.engine();
            engine.setScreenSize(
                {static_cast<float>(shape.width), static_cast<float>(shape.height)});
            engine.setSafeInsets(shape.safeInsets);
            // The biggest sum the wallet can be asked to show.
            world.prefs().setInt("TotalMoney", INT_MAX);
            ASSERT_TRUE(world.loadScene(scene)) << scene;
            world.step(kLayoutSettleFrames);
            state.apply(engine);
            world.step(kLayoutSettleFrames);
            ++screens;
            for (const platform::LayoutFault& f :
                 platform::checkLayout(engine, gameLayoutRules(shape))) {
                const std::string text = platform::describeFault(f);
                bool known = false;
                for (size_t i = 0; i < std::size(kKnown); ++i)
                    if (matches(kKnown[i].scene, scene) && matches(kKnown[i].state, state.name) &&
                        matches(kKnown[i].shape, shape.name) &&
                        text.find(kKnown[i].fault) != std::string::npos) {
                        ++used[i];
                        known = true;
                    }
                if (!known)
                    unexpected.push_back(scene +
                                         (state.name.empty() ? "" : "[" + state.name + "]") +
                                         " at " + shape.name + ": " + text);
            }
        }
    EXPECT_GT(screens, static_cast<int>(scenes.size()));
    std::string report;
    for (const std::string& line : unexpected)
        report += "  " + line + "\n";
    EXPECT_TRUE(unexpected.empty()) << unexpected.size() << " layout faults:\n" << report;
    for (size_t i = 0; i < std::size(kKnown); ++i) {
        const bool thisShape = matches(kKnown[i].shape, shape.name);
        EXPECT_TRUE(!thisShape || used[i] > 0) << "known fault no longer happens at " << shape.name
                                               << ", remove it: " << kKnown[i].fault;
    }
}

INSTANTIATE_TEST_SUITE_P(Shapes, LayoutCheck, ::testing::ValuesIn(layoutShapes()),
                         [](const ::testing::TestParamInfo<ScreenShape>& info) {
                             std::string n = info.param.name;
                             for (char& c : n)
                                 if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                             return n;
                         });

} // namespace
