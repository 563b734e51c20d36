/*
 * Turns advertising option values into changes to AdNetworkSettings and names formats for display.
 * Each parser returns an empty string on success; an unknown value leaves the settings untouched
 * and returns a message quoting it.
 */
#include "platform/adsdk/AdSettings.h"

#include "platform/adsdk/AdTypes.h"

namespace platform {

const char* adFormatName(AdFormat format) {
    switch (format) {
    case AdFormat::Banner:
        return "Banner";
    case AdFormat::Interstitial:
        return "Interstitial";
    case AdFormat::Rewarded:
        return "Rewarded";
    case AdFormat::RewardedInterstitial:
        return "Rewarded interstitial";
    case AdFormat::AppOpen:
        return "App open";
    }
    // Reached only by a value outside the enumerators.
    return "Ad";
}

// Faults add up: "no-fill" then "offline" leaves both set. "none" clears them all, including a
// reachability override, but keeps the network, delay and countdown. Its initializer is
// positional, so reordering the struct's fields would break it; doubleReward is left out and falls
// back to false.
std::string applyAdFault(AdNetworkSettings& s, const std::string& fault) {
    if (fault == "no-fill")
        s.noFill = true;
    else if (fault == "load-error")
        s.loadError = true;
    else if (fault == "show-failure")
        s.showFailure = true;
    else if (fault == "offline")
        s.reachable = false;
    else if (fault == "double-reward")
        s.doubleReward = true;
    else if (fault == "none")
        s = AdNetworkSettings{s.network, false, false, false, s.loadDelay, s.countdown, {}};
    else
        return "--ads-fault needs no-fill, load-error, show-failure, offline, double-reward or "
               "none, got '" +
               fault + "'";
    return "";
}

std::string parseAdNetwork(AdNetworkSettings& s, const std::string& name) {
    if (name == "test")
        s.network = AdNetworkSettings::Network::Test;
    else if (name == "none")
        s.network = AdNetworkSettings::Network::None;
    else
        return "--ads needs test or none, got '" + name + "'";
    return "";
}

// "auto" empties the optional, which differs from false: the platform is asked again instead of
// being reported offline.
std::string parseReachability(AdNetworkSettings& s, const std::string& value) {
    if (value == "on")
        s.reachable = true;
    else if (value == "off")
        s.reachable = false;
    else if (value == "auto")
        s.reachable.reset();
    else
        return "--network needs on, off or auto, got '" + value + "'";
    return "";
}

} // namespace platform
