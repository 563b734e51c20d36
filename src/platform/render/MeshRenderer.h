#pragma once

#include "platform/core/Component.h"
#include "platform/core/Fadeable.h"
#include "platform/core/TypeInfo.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"

#include <memory>
#include <string>
#include <vector>

namespace platform {

// Draws a mesh, either a named shape built from `shape`/`size` or a mesh resource, with one
// material per sub-mesh (the last material repeats for extra sub-meshes).
class MeshRenderer : public Behaviour, public Fadeable {
public:
    std::string shape = "box"; // box, roundedBox, sphere, cylinder, cone, capsule, plane, torus,
                               // extrude (from `outline` and `size.z`)
    Vec3 size{1, 1, 1};        // bounding size, metres
    Vec3 offset{0, 0, 0};      // shape centre in the object's frame
    int detail = 12;           // circle segments
    float radius = 0.1f;       // corner radius of roundedBox
    std::vector<Vec2> outline; // extrude
    Asset<Mesh> mesh;          // overrides the shape when set
    std::vector<Material> materials{Material{}};
    bool castShadows = true;
    // Never moves, changes shape or changes material while switched on: drawn merged with the
    // other scenery around it (its opaque parts; see-through ones are drawn on their own).
    // Switching it on or off remakes the merge.
    bool scenery = false;

    static void describe(TypeInfo<MeshRenderer>& t);

    void onEnable() override;
    void onDisable() override;

    // The mesh drawn: the resource, else the shape (built on first use), else a placeholder.
    const Mesh& drawnMesh();
    void setMesh(std::shared_ptr<Mesh> m);
    // Builds the shape again after `shape`, `size` or the outline changed.
    void rebuild() { built_.reset(); }
    Material& material(int index = 0);

    float alpha() const override;
    void setAlpha(float a) override;

private:
    std::shared_ptr<Mesh> buildShape() const;
    std::shared_ptr<Mesh> built_; // shared with renderers of the same shape
};

} // namespace platform
