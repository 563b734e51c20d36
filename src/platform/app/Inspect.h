#pragma once

#include <nlohmann/json.hpp>
#include <string>

namespace platform {

class Engine;

// The state of one object by path: active, pose, and every registered field of each component.
nlohmann::json inspectObject(Engine& engine, const std::string& path);

} // namespace platform
