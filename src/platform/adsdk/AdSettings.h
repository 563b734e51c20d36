#pragma once

#include <optional>
#include <string>

namespace platform {

// How the stand-in advertising network behaves; the command line sets it (--ads, --ads-fault,
// --ads-load-delay, --ads-countdown, --network) and tests change it at run time.
struct AdNetworkSettings {
    enum class Network {
        Test, // fills requests after a delay and draws marked test advertisements
        None, // every load fails: the game runs with no advertising
    };
    Network network = Network::Test;
    bool noFill = false;           // loads complete with no advertisement and no error
    bool loadError = false;        // loads fail with an error
    bool showFailure = false;      // full-screen shows fail
    double loadDelay = 0.5;        // s of real time from a request to its answer
    double countdown = 5;          // s a full-screen advertisement runs before it is done
    std::optional<bool> reachable; // none: ask the platform (any interface but loopback up)
    bool doubleReward = false;     // a watched rewarded advertisement reports its reward twice
};

// Applies one --ads-fault value ("no-fill", "load-error", "show-failure", "offline",
// "double-reward", "none").
// Returns "" or what was wrong.
std::string applyAdFault(AdNetworkSettings& settings, const std::string& fault);
// "test" or "none"; returns "" or what was wrong.
std::string parseAdNetwork(AdNetworkSettings& settings, const std::string& name);
// "on", "off" or "auto"; returns "" or what was wrong.
std::string parseReachability(AdNetworkSettings& settings, const std::string& value);

} // namespace platform
