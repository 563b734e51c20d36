#pragma once

#include <string>

namespace platform {

class Analytics;
class Engine;

// Adds the analytics SDK stand-in writing its events to `path` (--analytics-out); empty: the
// user data folder's analytics.jsonl, or nowhere when there is no such folder.
Analytics& installAnalytics(Engine& engine, const std::string& path);

} // namespace platform
