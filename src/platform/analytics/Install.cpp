#include "platform/analytics/Analytics.h"
#include "platform/app/CommandLine.h"
#include "platform/app/Host.h"
#include "platform/app/UserData.h"
#include "platform/core/Engine.h"

namespace platform {

void installAnalytics(Engine& engine, const AppOptions& options) {
    std::string path = options.analyticsOut;
    if (path.empty()) {
        const std::string dir = userDataDir();
        if (!dir.empty()) path = dir + "/analytics.jsonl";
    }
    engine.addModule<Analytics>(path);
}

} // namespace platform
