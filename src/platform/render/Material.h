#pragma once

#include "platform/core/FieldCodec.h"
#include "platform/core/Math.h"
#include "platform/core/Resources.h"
#include "platform/render/Texture.h"

#include <map>
#include <string>

namespace platform {

// How a surface looks. Several per renderer, one per sub-mesh.
struct Material {
    Color color{1, 1, 1, 1};
    Asset<Texture> texture;
    Vec2 tiling{1, 1};
    Color emission{0, 0, 0, 1}; // added light, independent of lamps
    bool transparent = false;   // blended; also turned on when alpha drops below 1
    bool unlit = false;
    // Named texture offsets; "mainTexture" moves the colour texture.
    std::map<std::string, Vec2> offsets;

    static constexpr const char* kMainTexture = "mainTexture";
    Vec2 textureOffset(const std::string& name) const;
    void setTextureOffset(const std::string& name, Vec2 offset) { offsets[name] = offset; }
    bool blended() const { return transparent || color.a < 0.999f; }
};

// A material in a scene file: {"color": [r,g,b,a], "texture": "Name", "tiling": [u,v],
// "emission": [r,g,b,a], "transparent": bool, "unlit": bool, "offsets": {"name": [u,v]}},
// or the name of a material resource (assets/materials/NAME.json).
template <> struct FieldCodec<Material> {
    static std::string read(Material& m, const Json& j, LoadContext& ctx);
    static Json write(const Material& m);
};

// Reads one material from JSON (an object); "" or the error.
std::string readMaterial(Material& m, const Json& j, LoadContext* ctx, Resources* resources);

} // namespace platform
