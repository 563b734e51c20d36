#include "platform/app/CommandLine.h"
#include "platform/app/Host.h"
#include "platform/core/Engine.h"

namespace platform {

void installAudio(Engine& engine, const AppOptions& options) {}

} // namespace platform
