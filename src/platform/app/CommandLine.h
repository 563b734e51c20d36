#pragma once

#include "platform/adsdk/AdSettings.h"

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace platform {

struct AppOptions {
    bool headless = false;
    std::string scene; // empty: list position 0
    std::optional<double> seconds;
    std::optional<long> frames;
    std::optional<float> frameTime; // fixed frame time; headless default 1/60
    std::string prefsPath;          // empty: the user data folder
    std::vector<std::pair<std::string, std::string>> prefs; // --pref KEY=VALUE
    std::string assetsDir; // empty: next to the binary, else ./assets
    uint64_t seed = 1;
    std::string logFile; // empty: the user data folder
    std::string inputFile;
    std::vector<std::string> inspect;
    std::string screenshot;
    int width = 1280, height = 720;
    std::string audioOut;
    bool physicsDebug = false;
    AdNetworkSettings ads;    // --ads, --ads-fault, --ads-load-delay, --ads-countdown, --network
    std::string analyticsOut; // empty: the user data folder
    bool help = false;
};

// Parses argv. Returns an error text (for exit code 2) or "".
std::string parseCommandLine(int argc, const char* const* argv, AppOptions& out);
std::string commandLineHelp();

} // namespace platform
