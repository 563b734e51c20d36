#pragma once

#include <nlohmann/json.hpp>
#include <string>

namespace platform {

class Engine;

// The state of one object by path (or name): active, pose, every registered field of each
// component and, for an on-screen element, its rectangle in pixels and its texts.
nlohmann::json inspectObject(Engine& engine, const std::string& path);

} // namespace platform
