/*
 * Chooses the output file and adds the analytics module with it.
 */
#include "platform/analytics/Install.h"

#include "platform/analytics/Analytics.h"
#include "platform/core/Engine.h"
#include "platform/core/UserData.h"

namespace platform {

Analytics& installAnalytics(Engine& engine, const std::string& path, const std::string& name) {
    std::string file = path;
    if (file.empty()) {
        const std::string dir = userDataDir(name);
        if (!dir.empty()) file = dir + "/analytics.jsonl";
    }
    // A path the caller named may be a link; the default one in the user data folder may not.
    return engine.addModule<Analytics>(file, !path.empty());
}

} // namespace platform
