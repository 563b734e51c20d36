/*
 * Reads materials from JSON and writes them back. An object goes through readMaterial, key by key,
 * while a bare name in a scene is looked up among the resources and copied. Errors travel as text,
 * with an empty one for success. A missing material or texture does not stop a scene from loading,
 * but an unknown key or a wrongly typed value is an error.
 */
#include "platform/render/Material.h"

#include "platform/core/Engine.h"
#include "platform/core/LoadContext.h"

namespace platform {

Vec2 Material::textureOffset(const std::string& name) const {
    auto it = offsets.find(name);
    return it == offsets.end() ? Vec2(0) : it->second;
}

namespace {

// Lets a colour be read where no load context exists. Made with a null engine, it serves only
// codecs that never call engine(), and it drops any deferred reference.
class NoContext : public LoadContext {
public:
    explicit NoContext(Engine* e) : engine_(e) {}
    Engine& engine() override { return *engine_; }
    void deferReference(const std::string&, Assign) override {}

private:
    Engine* engine_;
};

} // namespace

std::string readMaterial(Material& m, const Json& j, LoadContext* ctx, Resources* resources) {
    if (!j.is_object()) return "expected a material object or name, got " + jsonTypeName(j);
    // Keys left out of the JSON thus get their defaults, not what m held before. On an error m
    // stays partly filled, since reading stops at the first bad key.
    m = Material();
    for (auto& [key, value] : j.items()) {
        std::string e;
        Color c;
        if (key == "color" || key == "emission") {
            NoContext none(nullptr);
            e = FieldCodec<Color>::read(c, value, ctx ? *ctx : none);
            (key == "color" ? m.color : m.emission) = c;
        } else if (key == "texture") {
            if (!value.is_string()) {
                e = "expected a texture name";
            } else {
                const std::string name = value.get<std::string>();
                // A texture that fails to load is no error here: the asset keeps its name with a
                // null texture, so write can still put the name out.
                m.texture =
                    Asset<Texture>(name, resources ? resources->load<Texture>(name) : nullptr);
            }
        } else if (key == "tiling") {
            // Fills x and y through a pointer to x, which relies on the two floats lying side by
            // side.
            e = readFloats(value, &m.tiling.x, 2);
        } else if (key == "transparent" || key == "unlit") {
            if (!value.is_boolean())
                e = "expected true or false";
            else
                (key == "unlit" ? m.unlit : m.transparent) = value.get<bool>();
        } else if (key == "offsets") {
            if (!value.is_object())
                e = "expected an object of name: [u, v]";
            else
                for (auto& [name, uv] : value.items()) {
                    Vec2 o;
                    // After one bad pair the others are not read, so the first error is the one
                    // reported.
                    if (e.empty()) e = readFloats(uv, &o.x, 2);
                    m.offsets[name] = o;
                }
        } else {
            e = "unknown material field";
        }
        if (!e.empty()) return key + ": " + e;
    }
    return "";
}

std::string FieldCodec<Material>::read(Material& m, const Json& j, LoadContext& ctx) {
    if (j.is_string()) {
        auto found = ctx.engine().resources().load<Material>(j.get<std::string>());
        // Copied by value, so changing one renderer's material leaves the shared resource as it
        // was.
        m = found ? *found : Material();
        // An unknown name shows as magenta and still counts as success.
        if (!found) m.texture = Asset<Texture>("missing", nullptr), m.color = {1, 0, 1, 1};
        return "";
    }
    return readMaterial(m, j, &ctx, &ctx.engine().resources());
}

// Writes the full object even when the material was read by name, so the link to the named
// resource is not kept.
Json FieldCodec<Material>::write(const Material& m) {
    Json j;
    j["color"] = FieldCodec<Color>::write(m.color);
    if (!m.texture.name().empty()) j["texture"] = m.texture.name();
    j["tiling"] = Json::array({m.tiling.x, m.tiling.y});
    j["emission"] = FieldCodec<Color>::write(m.emission);
    j["transparent"] = m.transparent;
    j["unlit"] = m.unlit;
    Json o = Json::object();
    for (auto& [name, uv] : m.offsets)
        o[name] = Json::array({uv.x, uv.y});
    j["offsets"] = o;
    return j;
}

} // namespace platform
