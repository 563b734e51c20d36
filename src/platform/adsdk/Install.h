#pragma once

namespace platform {

class AdSdk;
class Engine;
struct AdNetworkSettings;

// Adds the advertising SDK stand-in with these network settings (--ads, --ads-fault, ...).
AdSdk& installAds(Engine& engine, const AdNetworkSettings& settings);

} // namespace platform
