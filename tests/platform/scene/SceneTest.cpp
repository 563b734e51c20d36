/*
 * Loads scenes and prefabs written as JSON and checks what the engine makes of them. A Probe
 * component is registered by name, so a scene can set its fields and a test can read them back
 * from the live object. loadSceneJson gives back an empty string on success, while
 * loadSceneFromJson leaves the running scene in place until the next step. Failing scenes are told
 * apart by the text they log, and the scene before them must stay. The remaining tests cover the
 * scene list and prefab instances.
 */
#include "support/TestWorld.h"

#include "platform/app/Inspect.h"
#include "platform/core/Routine.h"
#include "platform/scene/Install.h"
#include "platform/scene/SceneManager.h"

#include <fstream>
#include <gtest/gtest.h>

using namespace platform;

namespace {

enum class Mode { Slow, Fast };
}
// These strings are the names a scene uses for the values: "Fast" loads as Mode::Fast and
// inspectObject writes "Fast" back. An unlisted name such as "Medium" is refused with an error
// that gives the listed ones in this order.
CC_ENUM(Mode, {"Slow", Mode::Slow}, {"Fast", Mode::Fast})

namespace {

// Holds fields of many kinds for a scene to fill in. A new field must also be listed in
// describe(), or the loader treats its key as unknown and the whole scene fails, as it does for
// "sped" in the table below.
class Probe : public Behaviour {
public:
    bool flag = false;
    int count = 0;
    float speed = 1;
    std::string label;
    Vec3 offset{0, 0, 0};
    Color tint;
    Mode mode = Mode::Slow;
    std::vector<float> table;
    Curve curve;
    Ref<SceneObject> target;
    Ref<Probe> peer;
    ListenerList onClick;
    int clicks = 0;
    void Click() { ++clicks; }
    static void describe(TypeInfo<Probe>& t) {
        t.CC_FIELD(Probe, flag)
            .CC_FIELD(Probe, count)
            .CC_FIELD(Probe, speed)
            .CC_FIELD(Probe, label)
            .CC_FIELD(Probe, offset)
            .CC_FIELD(Probe, tint)
            .CC_FIELD(Probe, mode)
            .CC_FIELD(Probe, table)
            .CC_FIELD(Probe, curve)
            .CC_FIELD(Probe, target)
            .CC_FIELD(Probe, peer)
            .CC_FIELD(Probe, onClick)
            .CC_METHOD(Probe, Click);
    }
};

class SceneFiles : public ::testing::Test {
protected:
    // The type must be known before a scene names it, or the load ends in the unknown component
    // type error that the table below expects for 'Nope'.
    void SetUp() override { world.engine().types().add<Probe>("Probe"); }
    test::TestWorld world{false};
};

TEST_F(SceneFiles, FieldsOfEveryKindAndReferencesLoad) {
    ASSERT_EQ(world.loadSceneJson(R"({"objects": [
      {"name": "HUD", "children": [{"name": "inGame", "children": [
          {"name": "CoolBar", "tag": "Bar", "components": [{"type": "Probe"}]}]}]},
      {"name": "P", "layer": "CarCollider", "position": [1, 2, 3], "rotation": [0, 90, 0],
       "components": [{"type": "Probe", "flag": true, "count": 7, "speed": 2.5, "label": "hi",
         "offset": [1, 2, 3], "tint": "#ff000080", "mode": "Fast", "table": [15, 18, 20],
         "curve": [[0, 0], [10, 1]], "target": "HUD/inGame/CoolBar",
         "peer": "HUD/inGame/CoolBar#Probe",
         "onClick": [{"target": "P", "component": "Probe", "method": "Click"}]}]}]})"),
              "");
    SceneObject* p = world.find("P");
    ASSERT_NE(p, nullptr);
    auto* probe = p->getComponent<Probe>();
    EXPECT_TRUE(probe->flag);
    EXPECT_EQ(probe->count, 7);
    EXPECT_EQ(probe->label, "hi");
    EXPECT_EQ(probe->mode, Mode::Fast);
    // The last two hex digits of #ff000080 are the alpha: 0x80 is 128, about 0.502 of 255.
    EXPECT_NEAR(probe->tint.a, 128 / 255.0f, 1e-6);
    EXPECT_EQ(probe->table.size(), 3u);
    EXPECT_NEAR(probe->curve.evaluate(5), 0.5f, 1e-4);
    EXPECT_EQ(probe->target.get(), world.find("HUD/inGame/CoolBar"));
    EXPECT_EQ(probe->peer.get(), world.find("CoolBar")->getComponent<Probe>());
    EXPECT_EQ(p->layer(), world.engine().layers().numberOf("CarCollider"));
    EXPECT_EQ(world.engine().findWithTag("Bar")->name(), "CoolBar");
    invokeListeners(probe->onClick);
    EXPECT_EQ(probe->clicks, 1);

    const auto state = inspectObject(world.engine(), "P");
    EXPECT_EQ(state["components"]["Probe"]["target"], "HUD/inGame/CoolBar");
    EXPECT_EQ(state["components"]["Probe"]["mode"], "Fast");
    EXPECT_NEAR(state["position"][1].get<float>(), 2, 1e-5);
}

// The name becomes part of the test's name, so it must be unique and hold only letters, digits and
// underscores. The json must be well formed, because the test parses it before the loader sees it
// and a syntax error would throw there. mustMention is text the log must hold afterwards.
struct Broken {
    const char* name;
    const char* json;
    const char* mustMention;
};

class BrokenScenes : public SceneFiles, public ::testing::WithParamInterface<Broken> {};

TEST_P(BrokenScenes, GiveOneClearErrorAndKeepTheCurrentScene) {
    ASSERT_EQ(world.loadSceneJson(R"({"objects": [{"name": "Keep"}]})", "Good"), "");
    // Counted once the good scene is in place, so an object built for the failing scene and not
    // freed again would raise the number.
    const size_t before = Object::liveCount();
    SceneManager::of(world.engine())
        .loadSceneFromJson(nlohmann::json::parse(GetParam().json), "Bad");
    // A scene change waits for the next frame. Without this step Keep would still be there
    // whatever the loader did.
    world.step(1);
    EXPECT_NE(world.find("Keep"), nullptr);
    EXPECT_EQ(world.engine().scenes().activeSceneName(), "Good");
    EXPECT_EQ(Object::liveCount(), before); // nothing half-built left over
    EXPECT_TRUE(world.logged(GetParam().mustMention)) << GetParam().mustMention;
}

// The expected texts name the part at fault, not just the failure. ReferenceToWrongComponent
// points X at Y, which comes later in the file, and expects "has no component" rather than "no
// object at": a reference may point forward, so it cannot be resolved while its own object is
// being read.
INSTANTIATE_TEST_SUITE_P(
    Table, BrokenScenes,
    ::testing::Values(
        Broken{"NotAScene", R"([1, 2])", "a scene is"},
        Broken{"UnknownType", R"({"objects": [{"name": "X", "components": [{"type": "Nope"}]}]})",
               "unknown component type 'Nope'"},
        Broken{"UnknownField",
               R"({"objects": [{"name": "X", "components": [{"type": "Probe", "sped": 1}]}]})",
               "object 'X': component 'Probe': unknown field 'sped'"},
        Broken{"WrongValueType",
               R"({"objects": [{"name": "X", "components": [{"type": "Probe", "count": "7"}]}]})",
               "field 'count': expected an integer"},
        Broken{
            "MissingReference",
            R"({"objects": [{"name": "X", "components": [{"type": "Probe", "target": "Y/Z"}]}]})",
            "no object at 'Y/Z'"},
        Broken{"ReferenceToWrongComponent",
               R"({"objects": [{"name": "X", "components": [{"type": "Probe", "peer": "Y"}]},
                               {"name": "Y"}]})",
               "has no component"},
        Broken{
            "BadEnum",
            R"({"objects": [{"name": "X", "components": [{"type": "Probe", "mode": "Medium"}]}]})",
            "expected one of Slow Fast"},
        Broken{"ListenerToUnknownMethod",
               R"({"objects": [{"name": "X", "components": [{"type": "Probe",
                   "onClick": [{"target": "X", "component": "Probe", "method": "Clik"}]}]}]})",
               "has no method 'Clik'"},
        Broken{"NaNPosition", R"({"objects": [{"name": "X", "position": [1, 2]}]})",
               "object 'X': position"},
        Broken{"UnknownLayer", R"({"objects": [{"name": "X", "layer": "Lava"}]})", "unknown layer"},
        Broken{"UnknownPrefab", R"({"objects": [{"name": "X", "prefab": "NoSuchPrefab"}]})",
               "prefab 'NoSuchPrefab': no file"},
        Broken{"UnknownObjectKey", R"({"objects": [{"name": "X", "colour": 1}]})",
               "unknown key 'colour'"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SceneFiles, SwitchTakesEffectAfterTheFrameAndSurvivorsStay) {
    ASSERT_EQ(world.loadSceneJson(
                  R"({"objects": [{"name": "Old"}, {"name": "Ads", "survive": true}]})", "First"),
              "");
    // Second is not in this list. The list limits loadScene, which refuses Nowhere below, while
    // loadSceneFromJson takes its scene as given.
    SceneManager::of(world.engine()).setList({"First", "Menu"});
    EXPECT_FALSE(world.engine().scenes().loadScene("Nowhere"));
    EXPECT_TRUE(world.logged("scene 'Nowhere' is not in the scene list"));
    SceneManager::of(world.engine())
        .loadSceneFromJson(nlohmann::json::parse(R"({"objects": [{"name": "New"}]})"), "Second");
    EXPECT_NE(world.find("Old"), nullptr); // still the old scene until the next frame
    world.step(1);
    EXPECT_EQ(world.find("Old"), nullptr);
    EXPECT_NE(world.find("New"), nullptr);
    EXPECT_NE(world.find("Ads"), nullptr);
    EXPECT_EQ(world.engine().scenes().activeSceneName(), "Second");
    // One information line per switch, naming the scene and how long it took.
    int lines = 0;
    // The time differs from run to run, so only the text on either side of it is compared. rfind
    // with position 0 matches at the start of the line and nowhere else.
    for (const auto& l : world.log().lines())
        if (l.text.rfind("scene 'Second' loaded in ", 0) == 0 && l.text.ends_with(" ms") &&
            l.level == platform::LogLevel::Info)
            ++lines;
    EXPECT_EQ(lines, 1);
}

TEST(SceneList, MatchesNamesWithoutCaseAndLoadsFiles) {
    test::TestWorld world;
    EXPECT_EQ(world.engine().scenes().indexOf("sTaRtUp"), 0);
    EXPECT_EQ(world.engine().scenes().indexOf("menu"), 1);
    EXPECT_TRUE(world.engine().scenes().loadScene("startup"));
    world.step(1);
    EXPECT_EQ(world.engine().scenes().activeSceneName(), "Startup");
    EXPECT_NE(world.engine().findWithTag("MainCamera"), nullptr);
}

// A scene is a file of the scenes folder: an entry that climbs out of it, or that would write a
// line of its own into the log, refuses the list; the list before it stays.
TEST(SceneList, EntriesNameFilesOfTheScenesFolderOnly) {
    test::TestWorld world;
    platform::SceneManager& scenes = platform::SceneManager::of(world.engine());
    // The order of the rows matters: an accepted entry replaces the list with Startup and itself,
    // after which Menu would no longer be at index 1 as the refused rows require. sub/Level1 is
    // refused although it stays below the folder, while a dot, a space or a non-ASCII letter
    // inside a name is accepted.
    const struct {
        const char* entry;
        bool refused;
    } cases[] = {
        {"../../outside/evil", true}, {"sub/Level1", true},       {"..", true},
        {"C:\\evil", true},           {"Level1\n[info] x", true}, {"Tab\there", true},
        {"Level 1.5", false},         {"Niveau-é_2", false},
    };
    for (const auto& c : cases) {
        // The braces build {"scenes": ["Startup", entry]}, so the entry under test has index 1 and
        // an error must point at scenes[1].
        const std::string e =
            scenes.loadList(nlohmann::json{{"scenes", {"Startup", c.entry}}}, "list.json");
        EXPECT_EQ(!e.empty(), c.refused) << c.entry << ": " << e;
        if (c.refused) {
            EXPECT_NE(e.find("list.json: scenes[1]"), std::string::npos) << e;
            EXPECT_EQ(scenes.indexOf("Startup"), 0); // the list loaded before is kept
            EXPECT_EQ(scenes.indexOf("Menu"), 1);
        }
    }
}

TEST_F(SceneFiles, PrefabsInstantiateWithInternalReferences) {
    test::TempDir dir;
    std::filesystem::create_directories(dir.path() + "/prefabs");
    std::ofstream(dir.path() + "/prefabs/Thing.json") << R"({"name": "Thing",
        "components": [{"type": "Probe", "target": "Arm"}],
        "children": [{"name": "Arm", "position": [0, 1, 0]}]})";
    // This engine reads the temporary folder and shares nothing with the fixture's world, so
    // scenes are installed and Probe is registered again before the prefab is used.
    Engine engine(EngineConfig{dir.path()});
    installScenes(engine);
    engine.types().add<Probe>("Probe");
    SceneObject* t = engine.instantiate("thing", {5, 0, 0}, eulerToQuat({0, 0, 0}));
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->getComponent<Probe>()->target.get(), t->node().find("Arm")->object());
    // position() is in world space: the Arm's own x of 0 plus the root's 5.
    EXPECT_NEAR(t->node().find("Arm")->position().x, 5, 1e-5);
    SceneObject* t2 = engine.instantiate("Thing", {}, Quat(1, 0, 0, 0));
    // Instances of one prefab must not share references: the second Probe has to point at another
    // Arm than the first.
    EXPECT_NE(t2->getComponent<Probe>()->target.get(), t->getComponent<Probe>()->target.get());
    EXPECT_EQ(engine.instantiate("Missing", {}, Quat(1, 0, 0, 0)), nullptr);
}

} // namespace
