#include "platform/adsdk/AdSdk.h"
#include "platform/app/CommandLine.h"
#include "platform/app/Host.h"
#include "platform/core/Engine.h"

namespace platform {

void installAds(Engine& engine, const AppOptions& options) {
    engine.addModule<AdSdk>(engine, options.ads);
}

} // namespace platform
