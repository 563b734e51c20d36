#pragma once

#include <functional>
#include <string>

namespace platform {

class Engine;
class SceneObject;

// What a field reader may ask of the loader that is building objects.
class LoadContext {
public:
    virtual ~LoadContext() = default;
    virtual Engine& engine() = 0;
    // Resolves `path` ("HUD/inGame/CoolBar", optionally "...#Type") once every object exists;
    // `assign` gets the object and the component type named after '#', and returns an error
    // text or "".
    using Assign = std::function<std::string(SceneObject& target, const std::string& typeName)>;
    virtual void deferReference(const std::string& path, Assign assign) = 0;
    // "file: object 'path': component 'Type': field 'name'" of the value being read.
    virtual std::string where() const { return ""; }
};

} // namespace platform
