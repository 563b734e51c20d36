#pragma once

#include "platform/adsdk/AdSettings.h"
#include "platform/core/Log.h"
#include "platform/core/Math.h"
#include "platform/render/Quality.h"

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace platform {

// A flag the game declares (AppHooks::flags); the engine parses it and hands it back.
struct GameFlag {
    std::string name; // with its dashes: "--autopilot"
    std::string help; // one line for --help
    // Empty for a switch; otherwise the flag takes one value, shown under this name in --help.
    std::string valueName;
};

struct GameFlagValue {
    std::string name;
    std::string value; // "" for a switch
};

// Who the program is, as the game names it: the engine writes no product name of its own.
struct AppIdentity {
    std::string title;   // for people: the window's title
    std::string command; // for the system: --help's usage, error lines, the user data folder
};

struct AppOptions {
    AppIdentity identity; // from the game (AppHooks), not from the command line
    bool headless = false;
    std::string scene; // empty: list position 0
    // --switch-to NAME@T: scenes asked for at these seconds of game time, as a button would
    // (to time a scene reached in a running session, not at launch).
    std::vector<std::pair<double, std::string>> switches;
    std::optional<double> seconds;
    std::optional<long> frames;
    std::optional<float> frameTime; // fixed frame time; headless default 1/60
    std::string prefsPath;          // empty: the user data folder
    std::vector<std::pair<std::string, std::string>> prefs; // --pref KEY=VALUE
    std::string assetsDir; // empty: next to the binary, else ./assets
    uint64_t seed = 1;
    std::string logFile;                                  // empty: the user data folder
    std::optional<LogLevel> terminalLog = LogLevel::Info; // lowest level shown; none: quiet
    std::string inputFile;
    std::string recordFile; // --record: everything the player does, as an --input script
    std::vector<std::string> inspect;
    std::string screenshot;
    int width = 1280, height = 720;
    Vec4 safeInsets{0}; // --safe-area: pixels left, top, right, bottom
    std::string audioOut;
    bool physicsDebug = false;
    bool listTypes = false;         // print the component types (docs/components.md) and exit
    bool fps = false;               // frames per second in the corner and in the log
    bool gles = false;              // an OpenGL ES 3.0 context instead of desktop OpenGL 3.3
    std::optional<Quality> quality; // none: chosen from the renderer
    std::string frameStats;         // --frame-stats FILE
    AdNetworkSettings ads;    // --ads, --ads-fault, --ads-load-delay, --ads-countdown, --network
    std::string analyticsOut; // empty: the user data folder
    bool help = false;
    std::vector<GameFlagValue> gameFlags; // the game's own flags, in command-line order
};

// Parses argv, knowing the game's flags besides the engine's. Returns an error text (for exit
// code 2) or "".
std::string parseCommandLine(int argc, const char* const* argv, AppOptions& out,
                             const std::vector<GameFlag>& gameFlags = {});
// The engine's options and the game's flags, under a usage line naming `command`.
std::string commandLineHelp(const std::string& command,
                            const std::vector<GameFlag>& gameFlags = {});

} // namespace platform
