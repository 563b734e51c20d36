#pragma once

#include <nlohmann/json.hpp>
#include <string>

namespace platform {

// A template of objects, loaded by name from assets/prefabs/<name>.json.
struct Prefab {
    std::string name;
    std::string file;
    nlohmann::json root; // one object, as in a scene file
};

} // namespace platform
