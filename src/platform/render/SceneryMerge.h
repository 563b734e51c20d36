#pragma once

#include "platform/render/Material.h"
#include "platform/render/Mesh.h"

#include <memory>
#include <vector>

namespace platform {

class MeshRenderer;

// One draw of merged scenery: world-space triangles that share a look.
struct MergedScenery {
    std::shared_ptr<Mesh> mesh; // in world space, one sub-mesh
    Material material;          // the parts' colour is in their vertices; this one is white
    bool castShadows = true;
};

// The opaque sub-meshes of renderers that never move or change, baked into world space and
// merged: one mesh for each square of `cellSize` metres on the ground, look (the material but
// its colour), whether it casts shadows and whether it encloses a volume (so that a closed
// part keeps its back faces culled). Each draw call costs a software driver about as much as
// a small mesh's triangles, and a level is hundreds of small meshes of a few dozen looks.
// A part larger than a cell keeps to itself, so that it does not stretch a cell's bounds
// over the whole level. Blended sub-meshes are left out: they are drawn back to front.
std::vector<MergedScenery> mergeScenery(const std::vector<MeshRenderer*>& renderers,
                                        float cellSize);

// Whether two materials draw alike once their colours are in the vertices.
bool sameLookButColour(const Material& a, const Material& b);

// Appends the vertices [first, end) of `m` moved by `model` into world space, their colour
// times `tint`.
void appendInWorld(std::vector<MeshVertex>& to, const Mesh& m, uint32_t first, uint32_t end,
                   const Mat4& model, const Color& tint);

} // namespace platform
