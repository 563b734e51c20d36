#pragma once

#include <string>

namespace platform {

class Analytics;
class Engine;

// Adds the analytics SDK stand-in writing its events to `path` (--analytics-out); empty: the
// analytics.jsonl in the user data folder of the program `name`, or nowhere when there is none.
Analytics& installAnalytics(Engine& engine, const std::string& path, const std::string& name);

} // namespace platform
