#pragma once

#include <cstdint>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

namespace platform {

// 32 named layers; which pairs collide, and which layers ray casts skip by default.
class Layers {
public:
    static constexpr int kCount = 32;
    Layers();
    // Returns -1 for an unknown name (names compared exactly).
    int numberOf(const std::string& name) const;
    const std::string& nameOf(int layer) const;
    void setName(int layer, std::string name);
    bool collides(int a, int b) const;
    // Every layer that `layer` collides with, one bit each (none for a layer out of range).
    uint32_t collisionMask(int layer) const {
        return layer >= 0 && layer < kCount ? collide_[layer] : 0u;
    }
    void setCollides(int a, int b, bool on);
    uint32_t defaultRaycastMask() const { return raycastMask_; }
    void setIgnoredByRaycasts(int layer, bool ignored);
    // Reads assets/layers.json; returns an error text or "".
    std::string loadFile(const std::string& path);
    // The same from a parsed document; `path` names it in errors.
    std::string load(const nlohmann::json& doc, const std::string& path);

private:
    std::vector<std::string> names_;
    uint32_t collide_[kCount];
    uint32_t raycastMask_ = 0xffffffffu;
};

} // namespace platform
