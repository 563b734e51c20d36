#include "platform/app/CommandLine.h"
#include "platform/app/HeadlessHost.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"

namespace platform {

std::unique_ptr<Host> installPresentation(Engine& engine, const AppOptions& options,
                                          std::string& error) {
    if (!options.headless) Log::info("no window host in this build yet; running headless");
    return std::make_unique<HeadlessHost>();
}

} // namespace platform
