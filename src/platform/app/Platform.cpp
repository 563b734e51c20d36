#include "platform/app/CommandLine.h"
#include "platform/app/Host.h"

namespace platform {

std::unique_ptr<Host> installPlatform(Engine& engine, const AppOptions& options,
                                      std::string& error) {
    // Input and presentation first: physics events and sound follow what the frame shows.
    auto host = installPresentation(engine, options, error);
    if (!host) return nullptr;
    installPhysics(engine, options);
    installAnimation(engine, options);
    installAudio(engine, options);
    installAds(engine, options);
    installAnalytics(engine, options);
    return host;
}

} // namespace platform
