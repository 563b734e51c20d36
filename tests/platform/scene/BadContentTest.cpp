// Values that make no sense, and faults in the files a scene uses: refused where they enter,
// logged naming the scene and the file that holds the fault, never a crash.
#include "platform/anim/AnimationClip.h"
#include "platform/app/CommandLine.h"
#include "platform/app/Host.h"
#include "platform/input/Input.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/WheelContact.h"
#include "platform/scene/SceneLoader.h"
#include "support/TestWorld.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using namespace platform;

namespace {

// Looks only at error-level lines already captured, so Log::startCapture must run before the code
// under test. A fragment may match anywhere in a line, which lets callers leave out the part that
// names the scene.
bool loggedError(const std::string& fragment) {
    for (const auto& line : Log::captured())
        if (line.level == LogLevel::Error && line.text.find(fragment) != std::string::npos)
            return true;
    return false;
}

// A refused setting does not fail the load: loadSceneJson still returns an empty string, the
// refusal shows up only in the log, and the object is built with the default in place.
TEST(RefusedValues, NonsenseBodyAndWheelSettingsKeepTheirDefaults) {
    struct Case {
        const char* component;
        const char* field;
        const char* value;
        // The start of the message after the object's name; the check below puts "X: " in front of
        // it.
        const char* error;
    };
    const Case cases[] = {
        {"Rigidbody", "mass", "1e30", "mass must be"},
        {"Rigidbody", "mass", "-90", "mass must be"},
        {"Rigidbody", "mass", "1e-30", "mass must be"},
        {"WheelContact", "radius", "1e30", "wheel radius must be"},
        {"WheelContact", "radius", "0", "wheel radius must be"},
        {"WheelContact", "mass", "1e9", "wheel mass must be"},
        {"WheelContact", "mass", "1e-30", "wheel mass must be"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.component) + "." + c.field + " = " + c.value);
        test::TestWorld world;
        Log::startCapture();
        // The value is spliced in without quotes so that it parses as a number, giving for example
        // {"type": "Rigidbody", "mass": 1e30}.
        ASSERT_EQ(world.loadSceneJson(std::string(R"({"objects": [{"name": "X", "components": [
            {"type": ")") + c.component +
                                      R"(", ")" + c.field + "\": " + c.value + "}]}]}"),
                  "");
        EXPECT_TRUE(loggedError(std::string("X: ") + c.error));
        SceneObject* x = world.find("X");
        ASSERT_NE(x, nullptr);
        if (auto* b = x->getComponent<Rigidbody>()) EXPECT_EQ(b->mass(), 1);
        // Both wheel fields are checked whichever one was refused, so a bad radius must not
        // disturb the mass, nor a bad mass the radius.
        if (auto* w = x->getComponent<WheelContact>()) {
            EXPECT_EQ(w->radius(), 0.5f);
            EXPECT_EQ(w->mass(), 20);
        }
    }
}

// A tilt of 1e7 g is no tilt a phone can report: it is clamped to the sensor's range.
TEST(RefusedValues, TiltIsClampedToTheSensorsRange) {
    test::TestWorld world;
    Input* in = world.engine().module<Input>();
    ASSERT_NE(in, nullptr);
    Log::startCapture();
    // Each axis is clamped by itself: x and y stop at opposite ends of the range while z, already
    // inside it, comes through unchanged.
    in->setAcceleration({1e7f, -1e7f, 0.5f});
    EXPECT_EQ(in->acceleration(), Vec3(Input::kSensorRange, -Input::kSensorRange, 0.5f));
    EXPECT_TRUE(loggedError("beyond the sensor's range"));
    in->setAcceleration({0.3f, 0, -1});
    EXPECT_EQ(in->acceleration(), Vec3(0.3f, 0, -1));
}

TEST(RefusedValues, ClipKeysOutsideFloatRange) {
    // 1e39 and -3.5e38 are valid JSON and fit a double, but lie past the largest float, about
    // 3.4e38. Parsing therefore succeeds and the refusal has to come from fromJson.
    for (const char* key : {"[1e39, 0, 0, 0]", "[0, 0, -3.5e38, 0]", "[0, 0, 0, \"x\"]"}) {
        std::string error;
        const auto doc =
            nlohmann::json::parse(std::string(R"({"tracks": [{"position": [)") + key + "]}]}");
        EXPECT_EQ(AnimationClip::fromJson("Hop", doc, error), nullptr) << key;
        EXPECT_NE(error.find("not a number in range"), std::string::npos) << error;
    }
}

TEST(RefusedValues, ObjectsNestedTooDeeply) {
    std::string objects = R"({"name": "Leaf"})";
    // Built from the inside out: 70 wrappers around the leaf make 71 levels, past the limit of 64.
    for (int i = 0; i < 70; ++i)
        objects = R"({"name": "N", "children": [)" + objects + "]}";
    test::TestWorld world(false);
    const std::string e = world.loadSceneJson(R"({"objects": [)" + objects + "]}", "Deep");
    EXPECT_NE(e.find("Deep: object '"), std::string::npos) << e;
    EXPECT_NE(e.find("objects nested deeper than 64 levels"), std::string::npos) << e;
}

// A wrong value in a clip, a controller or a prefab is an error of the scene that uses it,
// and the message names both the scene's place and the file that holds the fault.
class FaultsInUsedFiles : public ::testing::Test {
protected:
    void SetUp() override {
        write("anim/clips/Broken.json", R"({"tracks": [{"position": [[1e39, 0, 0, 0]]}]})");
        write("anim/controllers/Rider.json", R"({"states": [{"name": "Idle", "clip": "Broken"}]})");
        write("prefabs/Cart.json", R"({"name": "Cart", "components": [
            {"type": "Rigidbody", "mass": "heavy"}]})");
        engine = std::make_unique<Engine>(EngineConfig{dir.path()});
        AppOptions options;
        options.headless = true;
        std::string error;
        host = installPlatform(*engine, options, error);
        // The errors here are expected, so they are kept off the console; TearDown turns it back
        // on for the tests that follow in the same process.
        Log::setStderr(false);
        Log::startCapture();
    }
    void TearDown() override {
        Log::stopCapture();
        Log::setStderr(true);
    }
    void write(const std::string& name, const std::string& text) {
        const std::string path = dir.file(name);
        // An ofstream does not create missing directories. The temporary stream on the next line
        // closes at the end of its statement, so the file is complete when write returns.
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        std::ofstream(path) << text;
    }
    // Returns the loader's error, empty on success. The objects left in the local vector are
    // destroyed on return, so tests can judge only the message and the log.
    std::string build(const std::string& json) {
        std::vector<std::unique_ptr<SceneObject>> built;
        return SceneLoader(*engine).buildScene(nlohmann::json::parse(json), "Level1.json", built);
    }
    // Members are destroyed in reverse order: the host goes before the engine it was installed on,
    // and the directory outlasts both.
    test::TempDir dir;
    std::unique_ptr<Engine> engine;
    std::unique_ptr<Host> host;
};

TEST_F(FaultsInUsedFiles, ABrokenClipOfAControllerNamesSceneControllerAndClip) {
    // The scene still builds with a broken controller, so the fault is looked for in the log and
    // not in the returned string.
    EXPECT_EQ(build(R"({"objects": [{"name": "Jack", "components": [
        {"type": "Animator", "controller": "Rider"}]}]})"),
              "");
    bool found = false;
    for (const auto& line : Log::captured())
        if (line.text.find("Level1.json: object 'Jack': component 'Animator': field "
                           "'controller'") == 0 &&
            line.text.find("anim/controllers/Rider.json: state \"Idle\": clip 'Broken': ") !=
                std::string::npos &&
            line.text.find("anim/clips/Broken.json: track 0: position") != std::string::npos)
            found = true;
    // Calling back() on an empty log would be undefined, hence the test for empty before showing
    // the last line.
    EXPECT_TRUE(found) << (Log::captured().empty() ? "" : Log::captured().back().text);
}

// Places a float holds but no level does: refused where they are read, the error naming the
// file, the object and the field.
TEST_F(FaultsInUsedFiles, PlacesAndCurvesBeyondReasonAreRefused) {
    const struct {
        const char* object;
        const char* expected;
    } cases[] = {
        {R"({"name": "Far", "position": [3e38, 0, 0]})", "Level1.json: object 'Far': position: "},
        {R"({"name": "Far", "position": [0, -1e7, 0]})", "Level1.json: object 'Far': position: "},
        {R"({"name": "Up", "children": [{"name": "Far", "position": [0, 0, 100001]}]})",
         "Level1.json: object 'Up/Far': position: "},
    };
    for (const auto& c : cases) {
        const std::string e = build(std::string(R"({"objects": [)") + c.object + "]}");
        // Position 0 means the message begins with the file and object; a nested object is named
        // by its path, as in 'Up/Far'.
        EXPECT_EQ(e.find(c.expected), 0u) << e;
        EXPECT_NE(e.find("beyond"), std::string::npos) << e;
    }
    // Just inside the limit: -99999 is accepted where 100001 above is refused.
    EXPECT_EQ(build(R"({"objects": [{"name": "Near", "position": [-99999, 368, 0.5]}]})"), "");
}

TEST_F(FaultsInUsedFiles, AWrongValueInAPrefabNamesSceneAndPrefab) {
    // Unlike the controller's fault, this one comes back as the build error. The message names the
    // scene's object, Cart1, and then the prefab's own, Cart, whose mass is text where a number
    // belongs.
    const std::string e = build(R"({"objects": [{"name": "Cart1", "prefab": "Cart"}]})");
    EXPECT_EQ(e.find("Level1.json: object 'Cart1': prefab 'Cart': "), 0u) << e;
    EXPECT_NE(e.find("prefabs/Cart.json: object 'Cart': component 'Rigidbody': field 'mass'"),
              std::string::npos)
        << e;
}

} // namespace
