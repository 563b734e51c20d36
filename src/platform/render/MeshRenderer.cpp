/*
 * Gives a renderer its mesh and materials. An assigned mesh is drawn as it is; otherwise drawnMesh
 * builds one from the shape settings on first use and keeps it. With a render module present, the
 * shape is requested under a key made of all those settings, so that equal renderers can share a
 * mesh. Enabling and disabling join and leave the module, if there is one.
 */
#include "platform/render/MeshRenderer.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/render/RenderModule.h"
#include "platform/render/Shapes.h"

namespace platform {

void MeshRenderer::describe(TypeInfo<MeshRenderer>& t) {
    t.CC_FIELD(MeshRenderer, shape)
        .CC_FIELD(MeshRenderer, size)
        .CC_FIELD(MeshRenderer, offset)
        .CC_FIELD(MeshRenderer, detail)
        .CC_FIELD(MeshRenderer, radius)
        .CC_FIELD(MeshRenderer, outline)
        .CC_FIELD(MeshRenderer, mesh)
        .CC_FIELD(MeshRenderer, materials)
        .CC_FIELD(MeshRenderer, castShadows)
        .CC_FIELD(MeshRenderer, scenery);
}

void MeshRenderer::onEnable() {
    if (auto* r = engine().module<RenderModule>()) r->join(*this);
}

void MeshRenderer::onDisable() {
    if (auto* r = engine().module<RenderModule>()) r->leave(*this);
}

void MeshRenderer::setMesh(std::shared_ptr<Mesh> m) {
    mesh = Asset<Mesh>("", std::move(m));
}

std::shared_ptr<Mesh> MeshRenderer::buildShape() const {
    // Extrusion takes the outline and uses only the depth from size, so it is handled apart from
    // the named shapes.
    auto m = shape == "extrude" ? shapes::extrude(outline, size.z)
                                : shapes::byName(shape, size, detail, radius);
    if (!m) {
        Log::error(objectPathOf(object()) + ": MeshRenderer: unknown shape '" + shape +
                   "', drawing a box");
        // The box has the size asked for and is magenta: red is the lowest byte of the colour.
        m = shapes::box(size, 0xffff00ffu);
    }
    // The offset is baked into the positions, so it has to be part of the sharing key. A shift
    // leaves normals unchanged.
    if (offset != Vec3(0))
        for (auto& v : m->vertices)
            v.position += offset;
    m->vertices.shrink_to_fit();
    return m;
}

const Mesh& MeshRenderer::drawnMesh() {
    if (mesh) return *mesh.get();
    // Once built_ is set, later changes to shape or size have no effect here.
    if (!built_) {
        auto* render = engine().module<RenderModule>();
        if (!render) {
            built_ = buildShape();
            return *built_;
        }
        // Every setting that shapes the mesh, exactly: the name, then its length, then the bytes.
        std::string key = shape;
        auto add = [&key](const void* bytes, size_t n) {
            key.append(static_cast<const char*>(bytes), n);
        };
        const size_t nameLength = shape.size();
        add(&nameLength, sizeof nameLength);
        // Raw bytes, so nearly equal sizes do not share: 1.0 and 1.0001 give different keys.
        add(&size, sizeof size);
        add(&offset, sizeof offset);
        add(&detail, sizeof detail);
        add(&radius, sizeof radius);
        // The outline also varies in length, but coming last it needs no count of its own.
        add(outline.data(), outline.size() * sizeof(Vec2));
        built_ = render->sharedShape(key, [this] { return buildShape(); });
    }
    return *built_;
}

Material& MeshRenderer::material(int index) {
    if (materials.empty()) materials.emplace_back();
    // An index past the end gives the last material: 5 among three gives number 2. A negative one
    // becomes huge as size_t and ends there too. The reference holds only until the list changes.
    return materials[std::clamp<size_t>(index, 0, materials.size() - 1)];
}

float MeshRenderer::alpha() const {
    // Speaks for the first material only, though setAlpha writes to all of them.
    return materials.empty() ? 1.0f : materials[0].color.a;
}

void MeshRenderer::setAlpha(float a) {
    // With no materials this does nothing, and alpha() goes on returning 1.
    for (auto& m : materials)
        m.color.a = clamp01(a);
}

} // namespace platform
