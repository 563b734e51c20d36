/*
 * Builds the ad SDK module inside the engine, which keeps it, and returns a reference to it.
 */
#include "platform/adsdk/Install.h"

#include "platform/adsdk/AdSdk.h"
#include "platform/core/Engine.h"

namespace platform {

AdSdk& installAds(Engine& engine, const AdNetworkSettings& settings) {
    return engine.addModule<AdSdk>(engine, settings);
}

} // namespace platform
