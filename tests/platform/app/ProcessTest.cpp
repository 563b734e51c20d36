// Runs the built game as a player or a script would, and checks what it prints and returns.
#include "support/TestWorld.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct GameRun {
    int code = -1; // exit code; 128 + signal when it died
    std::string out, err;
};

std::string quoted(const std::string& arg) {
    std::string q = "'";
    for (char c : arg)
        q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

std::string slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// The game with its progress and log kept in `dir`; `env` goes before the command.
GameRun runGame(const test::TempDir& dir, const std::vector<std::string>& args,
                const std::string& env = "") {
    std::string cmd = env + " " + test::gameCommand() + " --headless" + " --prefs " +
                      quoted(dir.file("progress.db")) + " --log " + quoted(dir.file("game.log"));
    for (const std::string& a : args)
        cmd += " " + quoted(a);
    cmd += " >" + quoted(dir.file("out.txt")) + " 2>" + quoted(dir.file("err.txt"));
    const int status = std::system(cmd.c_str());
    GameRun r;
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    r.out = slurp(dir.file("out.txt"));
    r.err = slurp(dir.file("err.txt"));
    return r;
}

void writeFile(const std::string& path, const std::string& text) {
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// A run of two frames on an assets folder of one empty scene "A", after `make` has put
// something at `at` under it ("input": the --input script). Ended after a minute: a read
// that never ends fails the test rather than hanging it. `extra` goes on the command line,
// `env` before it.
GameRun runOnOneScene(const test::TempDir& dir, const std::string& at,
                      const std::function<void(const std::string&)>& make,
                      const std::vector<std::string>& extra = {}, const std::string& env = "") {
    const std::string assets = dir.file("assets");
    writeFile(assets + "/scenes/list.json", R"({"scenes": ["A"]})");
    writeFile(assets + "/scenes/A.json", R"({"objects": []})");
    std::vector<std::string> args = {"--assets", assets, "--frames", "2"};
    args.insert(args.end(), extra.begin(), extra.end());
    if (at == "input") {
        make(dir.file("input.json"));
        args.insert(args.end(), {"--input", dir.file("input.json")});
    } else {
        fs::remove(assets + "/" + at);
        make(assets + "/" + at);
    }
    return runGame(dir, args, env + " timeout 60");
}

// Damaged or hand-edited files: one clear error that names the file, exit code 2, no crash.
TEST(BadData, DamagedFilesGiveOneErrorNamingTheFile) {
    struct Case {
        const char* name;
        std::string file, text; // under the assets folder; "input" for the input script
        std::string error;
    };
    const std::string deep = "{\"objects\": [" + std::string(100000, '[') + "]}";
    const Case cases[] = {
        {"list number out of range", "scenes/list.json", R"({"scenes": ["A"], "x": 1e400})",
         "scenes/list.json: number overflow"},
        {"scene number out of range", "scenes/A.json",
         R"({"objects": [{"name": "X", "position": [0, -1e999, 0]}]})",
         "scenes/A.json: number overflow"},
        {"scene settings out of range", "scenes/A.json",
         R"({"objects": [], "settings": {"fixedDeltaTime": 1e400}})",
         "scenes/A.json: number overflow"},
        {"input script out of range", "input", R"({"events": [{"t": 1e400, "tap": [0, 0]}]})",
         "input.json: number overflow"},
        {"a scene nested 100,000 deep", "scenes/A.json", deep, "scenes/A.json: nested deeper"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempDir dir;
        const GameRun r =
            runOnOneScene(dir, c.file, [&](const std::string& p) { writeFile(p, c.text); });
        EXPECT_EQ(r.code, 2) << r.err;
        EXPECT_NE(r.err.find(c.error), std::string::npos) << r.err;
    }
}

// Paths that are not files the game can read: a folder, a link loop, a file that never ends,
// a pipe. Exit code 2 and an error naming the path, never an uncaught exception, a hang or
// reading without end.
TEST(BadData, PathsThatAreNotFilesGiveAnErrorNamingThem) {
    struct Case {
        const char* name;
        std::string at; // under the assets folder; "input" for the input script
        std::function<void(const std::string&)> make;
        std::string error;
    };
    const auto folder = [](const std::string& p) { fs::create_directories(p); };
    const auto loop = [](const std::string& p) { fs::create_symlink(p, p); };
    const auto endless = [](const std::string& p) { fs::create_symlink("/dev/zero", p); };
    const auto pipe = [](const std::string& p) { ::mkfifo(p.c_str(), 0600); };
    const Case cases[] = {
        {"--input names a folder", "input", folder, "input.json: is a folder"},
        {"--input is endless", "input", endless, "input.json: is not a regular file"},
        {"layers.json is a link loop", "layers.json", loop, "layers.json: cannot open"},
        {"layers.json is a folder", "layers.json", folder, "layers.json: is a folder"},
        {"the scene list never ends", "scenes/list.json", endless,
         "scenes/list.json: is not a regular file"},
        {"the scene list is a pipe", "scenes/list.json", pipe,
         "scenes/list.json: is not a regular file"},
        {"the scene is endless", "scenes/A.json", endless, "scenes/A.json: is not a regular file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempDir dir;
        const GameRun r = runOnOneScene(dir, c.at, c.make);
        EXPECT_EQ(r.code, 2) << r.err;
        EXPECT_NE(r.err.find(c.error), std::string::npos) << r.err;
    }
}

// A damaged font in the assets folder (the first 16 bytes of the real one) used to crash every
// start in the menu pictures: the start goes on with the system's copy and says so once.
// Only a run that draws paints the pictures, so this one takes a screenshot (the GL driver's
// own leaks are not ours, as in the drawing test below).
TEST(BadData, ADamagedFontFallsBackToTheSystemsCopy) {
    test::TempDir dir;
    const GameRun r = runOnOneScene(
        dir, "fonts",
        [](const std::string& fonts) {
            for (const char* face : {"DejaVuSans.ttf", "DejaVuSans-Bold.ttf"})
                writeFile(
                    fonts + "/" + face,
                    slurp(std::string("/usr/share/fonts/truetype/dejavu/") + face).substr(0, 16));
        },
        {"--screenshot", dir.file("shot.png")}, "ASAN_OPTIONS=\"$ASAN_OPTIONS:detect_leaks=0\"");
    if (r.code != 0 && r.err.find("cannot draw offscreen") != std::string::npos)
        GTEST_SKIP() << "no offscreen drawing here: " << r.err;
    EXPECT_EQ(r.code, 0) << r.err;
    const std::string log = slurp(dir.file("game.log"));
    for (const char* face : {"fonts/DejaVuSans.ttf: ", "fonts/DejaVuSans-Bold.ttf: "}) {
        const size_t at = log.find(face);
        EXPECT_NE(at, std::string::npos) << log;
        EXPECT_EQ(log.find(face, at + 1), std::string::npos) << log;
    }
}

// A path that is not valid UTF-8 is printed with its bad bytes replaced.
TEST(BadData, InspectOfAPathThatIsNotUtf8) {
    test::TempDir dir;
    const GameRun r = runGame(dir, {"--scene", "RideTest", "--frames", "1", "--inspect",
                                    "Player1/\xff\xfe", "--inspect", "Player1"});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_NE(r.out.find("\"path\":\"Player1/\xef\xbf\xbd\xef\xbf\xbd\""), std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("\"path\":\"Player1\""), std::string::npos);
}

// A headless run that keeps no picture leaves decorative motion standing (a delivery point's
// beacon turns only to be seen); a run that keeps a screenshot plays it.
TEST(Drawing, OnlyARunThatDrawsNothingSkipsDecorativeMotion) {
    test::TempDir dir;
    struct Case {
        std::vector<std::string> extra;
        std::string env;
        bool turns;
    };
    // The GL driver's own leaks, which tests/lsan.supp names in process, reach the leak checker
    // of a child that draws with no library name left to match.
    const Case cases[] = {{{}, "", false},
                          {{"--screenshot", dir.file("shot.png")},
                           "ASAN_OPTIONS=\"$ASAN_OPTIONS:detect_leaks=0\"",
                           true}};
    for (const Case& c : cases) {
        std::vector<std::string> args = {"--scene", "Level1",    "--frames",
                                         "30",      "--inspect", "DeliveryPoint1/Beacon"};
        args.insert(args.end(), c.extra.begin(), c.extra.end());
        const GameRun r = runGame(dir, args, c.env);
        if (c.turns && r.code != 0 && r.err.find("cannot draw offscreen") != std::string::npos)
            GTEST_SKIP() << "no offscreen drawing here: " << r.err;
        ASSERT_EQ(r.code, 0) << r.err;
        const auto rotation = nlohmann::json::parse(r.out)["rotation"];
        SCOPED_TRACE(r.out);
        EXPECT_EQ(rotation != nlohmann::json::array({0.0, 0.0, 0.0}), c.turns);
    }
}

// The window library (and the 45 it brings) is opened only where something is drawn, and the
// sound library only where sound is made: a headless ride loads neither. The dynamic loader's
// own list of the files it opens says so.
TEST(Loading, ARunLoadsTheWindowAndSoundLibrariesOnlyWhenItUsesThem) {
    test::TempDir dir;
    struct Case {
        std::vector<std::string> extra;
        bool window, sound;
    };
    const Case cases[] = {{{}, false, false},
                          {{"--screenshot", dir.file("shot.png")}, true, false},
                          {{"--audio-out", dir.file("mix.wav")}, false, true}};
    for (const Case& c : cases) {
        std::vector<std::string> args = {"--scene", "Level1", "--frames", "3"};
        args.insert(args.end(), c.extra.begin(), c.extra.end());
        const GameRun r =
            runGame(dir, args, "ASAN_OPTIONS=\"$ASAN_OPTIONS:detect_leaks=0\" LD_DEBUG=files");
        if (c.window && r.code != 0 && r.err.find("cannot draw offscreen") != std::string::npos)
            GTEST_SKIP() << "no offscreen drawing here: " << r.err;
        ASSERT_EQ(r.code, 0) << r.err;
        SCOPED_TRACE(c.extra.empty() ? "headless" : c.extra[0]);
        ASSERT_NE(r.err.find("file=libsqlite3"), std::string::npos) << "no loader list: " << r.err;
        EXPECT_EQ(r.err.find("file=libSDL2") != std::string::npos, c.window);
        EXPECT_EQ(r.err.find("file=libopenal") != std::string::npos, c.sound);
    }
}

// --switch-to asks for scenes at their times, in time order whatever the command line's, as a
// button would; each switch's first frame is timed in the log. A scene not in the list is said
// and the run goes on.
TEST(SceneSwitches, AskedForScenesComeAtTheirTimesAndTheirFirstFramesAreTimed) {
    test::TempDir dir;
    const std::string assets = dir.file("assets");
    writeFile(assets + "/scenes/list.json", R"({"scenes": ["A", "B", "C"]})");
    for (const char* s : {"A", "B", "C"})
        writeFile(assets + "/scenes/" + s + ".json", R"({"objects": []})");
    // Frames of 0.1 s: frame 3 begins at 0.3 s and frame 6 at 0.6 s.
    const GameRun r =
        runGame(dir, {"--assets", assets, "--frames", "8", "--frame-time", "0.1", "--switch-to",
                      "C@0.6", "--switch-to", "Nowhere@0.2", "--switch-to", "B@0.3"});
    ASSERT_EQ(r.code, 0) << r.err;
    const std::string log = slurp(dir.file("game.log"));
    const char* inOrder[] = {"scene 'A' loaded", "scene 'Nowhere' is not in the scene list",
                             "scene 'B' loaded", "first frame of scene 'B' took ",
                             "scene 'C' loaded", "first frame of scene 'C' took "};
    size_t at = 0;
    for (const char* line : inOrder) {
        at = log.find(line, at);
        ASSERT_NE(at, std::string::npos) << line << " (in order) in:\n" << log;
    }
    EXPECT_EQ(log.find("first frame of scene 'A'"), std::string::npos) << log;
}

// The same scene, seed, frame time and input script print the same state, bit for bit. The
// ride is the one scripts/compare-replays also rides on another processor.
TEST(Determinism, TwoRunsOfOneScriptedRidePrintTheSameState) {
    test::TempDir dir;
    const std::vector<std::string> args = {
        "--scene",     "RideTest",
        "--seconds",   "8",
        "--seed",      "7",
        "--input",     test::sourcePath("tests/data/determinism-ride.json"),
        "--log-level", "none",
        "--inspect",   "Player1",
        "--inspect",   "Player1/Contacts/Wheel_FL"};
    const GameRun first = runGame(dir, args);
    fs::remove(dir.file("progress.db"));
    const GameRun second = runGame(dir, args);
    ASSERT_EQ(first.code, 0) << first.err;
    ASSERT_EQ(second.code, 0) << second.err;
    EXPECT_EQ(first.out, second.out);
    // The ride went somewhere: the state printed is not the start's.
    EXPECT_NE(first.out.find("\"Speed\""), std::string::npos) << first.out;
    EXPECT_EQ(first.out.find("\"position\":[0.0,"), std::string::npos) << first.out;
}

// A recorded run played back reaches the same state bit for bit, with the frame times it was
// recorded at: the script here has uneven frames (as a window's are), touches at fractions of
// a pixel, keys, tilt, focus and a controller plugged in.
TEST(Recording, ARecordedRunPlaysBackToTheSameState) {
    test::TempDir dir;
    std::string frames;
    for (int i = 0; i < 400; ++i)
        frames += (i ? "," : "") + std::to_string(0.012 + 0.001 * (i * 7 % 9));
    writeFile(dir.file("ride.json"), R"({"events": [{"t": 0, "frames": [)" + frames + R"(]},
        {"t": 0.5, "press": "gasPedal"}, {"t": 1.5, "keyDown": "pad right"},
        {"t": 2.5, "keyUp": "pad right"}, {"t": 2.6, "tilt": [0.3, 0, -1]},
        {"t": 2.7, "touch": {"id": 4, "phase": "began", "pos": [100.3, 200.7]}},
        {"t": 2.8, "touch": {"id": 4, "phase": "ended", "pos": [101.1, 200.2]}},
        {"t": 3, "focus": false}, {"t": 3.2, "focus": true}, {"t": 3.4, "controller": true},
        {"t": 3.6, "keyDown": "pad start"}, {"t": 3.7, "keyUp": "pad start"}]})");
    const std::vector<std::string> inspect = {"--log-level", "none",      "--inspect",
                                              "Player1",     "--inspect", "LevelKit/PParent"};
    auto run = [&](std::vector<std::string> args) {
        args.insert(args.end(), inspect.begin(), inspect.end());
        fs::remove(dir.file("progress.db"));
        const GameRun r = runGame(dir, args);
        EXPECT_EQ(r.code, 0) << r.err;
        return r.out;
    };
    const std::string recorded = run(
        {"--scene", "Level1", "--input", dir.file("ride.json"), "--record", dir.file("rec.json")});
    const std::string replayed = run({"--scene", "Level1", "--input", dir.file("rec.json")});
    EXPECT_EQ(recorded, replayed);
    EXPECT_NE(recorded.find("\"Speed\""), std::string::npos) << recorded;
    const std::string rider = recorded.substr(0, recorded.find('\n'));
    EXPECT_EQ(rider.find("\"position\":[0.0,"), std::string::npos) << "the ride went somewhere";
    // The recording is a script of its own, with the frame times it ran at.
    const std::string rec = slurp(dir.file("rec.json"));
    for (const char* kind : {"\"touch\"", "\"keyDown\":\"pad right\"", "\"tilt\"",
                             "\"focus\":false", "\"controller\":true", "\"frames\": [0.012,"})
        EXPECT_NE(rec.find(kind), std::string::npos) << kind << " in\n" << rec.substr(0, 2000);
    // Played at another frame time the same events end elsewhere: the frame times matter.
    EXPECT_NE(run({"--scene", "Level1", "--input", dir.file("rec.json"), "--frame-time", "0.0166",
                   "--frames", "400"}),
              recorded);
    // Cut short, as a crash leaves it, the recording still plays as far as it goes.
    writeFile(dir.file("cut.json"), rec.substr(0, rec.size() / 2));
    const std::string cut = run({"--scene", "Level1", "--input", dir.file("cut.json")});
    EXPECT_NE(cut.find("\"CarControllerV2\""), std::string::npos) << cut;
}

TEST(Recording, AnUnwritableRecordingIsABadArgument) {
    test::TempDir dir;
    const GameRun r =
        runGame(dir, {"--frames", "1", "--record", dir.file("no/such/folder/rec.json")});
    EXPECT_EQ(r.code, 2);
    EXPECT_NE(r.err.find("rec.json: cannot write the recording"), std::string::npos) << r.err;
}

} // namespace
