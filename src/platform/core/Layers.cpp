/*
 * Keeps layer names, a collision table with one 32-bit word per layer, and a mask of the layers
 * that ray casts hit. The constructor sets defaults and load applies a JSON document on top of
 * them, resolving names to numbers through numberOf. Names therefore have to be set before the
 * rules that mention them. Layer numbers out of range are ignored by the setters and get a neutral
 * answer from the getters.
 */
#include "platform/core/Layers.h"

#include "platform/core/JsonFile.h"

namespace platform {

Layers::Layers() : names_(kCount) {
    // All bits set means every pair collides until setCollides clears it.
    for (auto& c : collide_)
        c = 0xffffffffu;
    names_[0] = "Default";
    names_[1] = "TransparentFX";
    names_[2] = "Ignore Raycast";
    names_[4] = "Water";
    names_[5] = "UI";
    // Clears bit 2, which turns the mask from 0xffffffff into 0xfffffffb.
    setIgnoredByRaycasts(2, true);
}

int Layers::numberOf(const std::string& name) const {
    // Unnamed layers hold an empty text, so without this check an empty name would match the first
    // of them, layer 3 by default. When two layers share a name, the lower number wins.
    if (name.empty()) return -1;
    for (int i = 0; i < kCount; ++i)
        if (names_[static_cast<size_t>(i)] == name) return i;
    return -1;
}

const std::string& Layers::nameOf(int layer) const {
    // Static because the function returns a reference, which must stay valid after the call.
    static const std::string none;
    return layer >= 0 && layer < kCount ? names_[static_cast<size_t>(layer)] : none;
}

void Layers::setName(int layer, std::string name) {
    if (layer >= 0 && layer < kCount) names_[static_cast<size_t>(layer)] = std::move(name);
}

bool Layers::collides(int a, int b) const {
    if (a < 0 || b < 0 || a >= kCount || b >= kCount) return false;
    return (collide_[a] >> b) & 1u;
}

void Layers::setCollides(int a, int b, bool on) {
    if (a < 0 || b < 0 || a >= kCount || b >= kCount) return;
    if (on) {
        // Both words change together, so collides(a, b) and collides(b, a) agree. For layers 8 and
        // 9, word 8 gets bit 9 and word 9 gets bit 8.
        collide_[a] |= 1u << b;
        collide_[b] |= 1u << a;
    } else {
        collide_[a] &= ~(1u << b);
        collide_[b] &= ~(1u << a);
    }
}

void Layers::setIgnoredByRaycasts(int layer, bool ignored) {
    if (layer < 0 || layer >= kCount) return;
    if (ignored)
        raycastMask_ &= ~(1u << layer);
    else
        raycastMask_ |= 1u << layer;
}

// {"layers": {"8": "CarCollider", ...}, "ignoreRaycast": ["Ignore Raycast"],
//  "noCollision": [["Wheel", "CarCollider"], ...]}
std::string Layers::loadFile(const std::string& path) {
    nlohmann::json j;
    if (auto e = readJsonFile(path, j); !e.empty()) return e;
    return load(j, path);
}

// Entries are applied as they are read, so an error part way leaves the earlier ones in force.
// What the document does not mention keeps its current value.
std::string Layers::load(const nlohmann::json& j, const std::string& path) {
    if (!j.is_object()) return path + ": not a JSON object";
    if (j.contains("layers")) {
        if (!j["layers"].is_object()) return path + ": 'layers' must be an object";
        for (auto& [key, value] : j["layers"].items()) {
            int n = -1;
            try {
                // stoi throws when the key does not start with a number or overflows int; n then
                // stays -1 and the range check below reports it.
                n = std::stoi(key);
            } catch (...) {
            }
            if (n < 0 || n >= kCount || !value.is_string())
                return path + ": layer '" + key + "' must be a number 0..31 naming a text";
            names_[static_cast<size_t>(n)] = value.get<std::string>();
        }
    }
    if (j.contains("ignoreRaycast")) {
        for (auto& v : j["ignoreRaycast"]) {
            if (!v.is_string() || numberOf(v.get<std::string>()) < 0)
                return path + ": ignoreRaycast names an unknown layer";
            setIgnoredByRaycasts(numberOf(v.get<std::string>()), true);
        }
    }
    if (j.contains("noCollision")) {
        for (auto& pair : j["noCollision"]) {
            if (!pair.is_array() || pair.size() != 2 || !pair[0].is_string() ||
                !pair[1].is_string())
                return path + ": noCollision entries are pairs of layer names";
            const int a = numberOf(pair[0].get<std::string>());
            const int b = numberOf(pair[1].get<std::string>());
            if (a < 0 || b < 0) return path + ": noCollision names an unknown layer";
            // The file can only switch pairs off here; nothing in it turns a collision back on.
            setCollides(a, b, false);
        }
    }
    return "";
}

} // namespace platform
