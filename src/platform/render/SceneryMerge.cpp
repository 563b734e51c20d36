/*
 * Bakes the opaque sub-meshes of a list of renderers into world-space batches, each one mesh with
 * one material. mergeScenery takes the sub-meshes in turn, finds or opens the batch that matches
 * ground cell, shadow setting, closedness and look, and has appendInWorld add the vertices there.
 * sameLookButColour can leave colour out of the match because appendInWorld multiplies it into
 * each vertex. Nothing is kept between calls, so a later change to a renderer shows only after
 * merging again.
 */
#include "platform/render/SceneryMerge.h"

#include "platform/render/MeshRenderer.h"

#include <cmath>
#include <map>

namespace platform {

bool sameLookButColour(const Material& a, const Material& b) {
    // A texture that failed to load draws as the placeholder; none draws plain.
    const bool aMissing = !a.texture && !a.texture.name().empty();
    // Both pointers are null for a missing texture and for no texture at all, so comparing
    // pointers alone would merge a placeholder part with a plain one.
    const bool bMissing = !b.texture && !b.texture.name().empty();
    return a.texture.get() == b.texture.get() && aMissing == bMissing && a.tiling == b.tiling &&
           Vec3(a.emission.r, a.emission.g, a.emission.b) ==
               Vec3(b.emission.r, b.emission.g, b.emission.b) &&
           a.unlit == b.unlit && a.transparent == b.transparent && a.offsets == b.offsets;
}

namespace {

uint32_t tinted(uint32_t rgba, const Color& c) {
    // Byte 0 is red and byte 3 alpha, each brought to 0..1 before the tint: a red byte of 255
    // under a tint of 0.5 gives 0.5.
    auto channel = [rgba](int i) { return static_cast<float>(rgba >> (8 * i) & 0xffu) / 255.0f; };
    return packColor({channel(0) * c.r, channel(1) * c.g, channel(2) * c.b, channel(3) * c.a});
}

} // namespace

void appendInWorld(std::vector<MeshVertex>& to, const Mesh& m, uint32_t first, uint32_t end,
                   const Mat4& model, const Color& tint) {
    // The inverse transpose keeps normals square to their faces under uneven scale. It needs an
    // invertible matrix, which mergeScenery ensures by skipping flattened renderers.
    const glm::mat3 normals = glm::transpose(glm::inverse(glm::mat3(model)));
    const size_t at = to.size();
    to.resize(at + (end - first));
    MeshVertex* out = to.data() + at;
    // Faces are flat and mostly one colour: the three corners of a face share a normal, and a
    // mesh its colour, so each is worked out once for a run of equal ones.
    Vec3 normalIn{0}, normalOut = glm::normalize(normals * normalIn);
    // The complement differs from the first vertex's colour, so the loop's first pass has to work
    // out colorOut. This reads vertex `first` before the loop, so the range must not be empty at
    // the end of the mesh.
    uint32_t colorIn = ~m.vertices[first].color, colorOut = 0;
    for (uint32_t i = first; i < end; ++i, ++out) {
        const MeshVertex& v = m.vertices[i];
        if (v.normal != normalIn) {
            normalIn = v.normal;
            normalOut = glm::normalize(normals * normalIn);
        }
        if (v.color != colorIn) {
            colorIn = v.color;
            colorOut = tinted(colorIn, tint);
        }
        out->position = Vec3(model[0]) * v.position.x + Vec3(model[1]) * v.position.y +
                        Vec3(model[2]) * v.position.z + Vec3(model[3]);
        out->normal = normalOut;
        out->uv = v.uv;
        out->color = colorOut;
    }
}

std::vector<MergedScenery> mergeScenery(const std::vector<MeshRenderer*>& renderers,
                                        float cellSize) {
    std::vector<MergedScenery> out;
    // Which batch of `out` each (cell, look, shadows, closed) fills.
    struct Group {
        long cellX, cellZ;
        bool castShadows, closed;
        size_t batch;
    };
    std::vector<Group> groups;
    // Closedness of each shared mesh's sub-mesh, worked out once however often it repeats.
    std::map<std::pair<const Mesh*, int>, bool> closedParts;
    long loners = 0; // parts larger than a cell, each its own "cell"
    for (MeshRenderer* r : renderers) {
        const Mesh& m = r->drawnMesh();
        if (m.vertices.empty()) continue;
        const Mat4 model = r->node().drawMatrix();
        // A uniform scale of 0.0001 already has a determinant of about 1e-12; nearer to zero, the
        // inverse taken for the normals breaks down.
        if (std::abs(glm::determinant(glm::mat3(model))) < 1e-12f) continue; // flattened away
        const Mesh::Sphere& local = m.boundingSphere();
        const Vec3 centre = Vec3(model * Vec4(local.centre, 1));
        const float scale = std::max({glm::length(Vec3(model[0])), glm::length(Vec3(model[1])),
                                      glm::length(Vec3(model[2]))});
        // Compares the world diameter with the cell's side: a local radius of 5 under a scale of
        // 10 spans 100, too large for a cell of 80.
        const bool loner = local.radius * scale * 2 > cellSize;
        const long cellX = loner ? --loners : static_cast<long>(std::floor(centre.x / cellSize));
        const long cellZ = loner ? 0 : static_cast<long>(std::floor(centre.z / cellSize));
        for (int s = 0; s < m.submeshCount(); ++s) {
            const uint32_t first = m.submeshStart[s], end = m.submeshEnd(s);
            if (first == end) continue;
            const Material& mat = r->material(s);
            if (mat.blended()) continue;
            auto known = closedParts.find({&m, s});
            if (known == closedParts.end())
                known = closedParts.emplace(std::pair{&m, s}, m.closedSurface(first, end - first))
                            .first;
            const bool closed = known->second;
            // out.size() stands for "no match yet" and is also the index the new batch gets, so
            // the group can be recorded before the push. Groups hold indices because `out` may
            // move its elements as it grows.
            size_t batch = out.size();
            for (const Group& g : groups)
                if (g.cellX == cellX && g.cellZ == cellZ && g.castShadows == r->castShadows &&
                    g.closed == closed && sameLookButColour(out[g.batch].material, mat)) {
                    batch = g.batch;
                    break;
                }
            if (batch == out.size()) {
                groups.push_back({cellX, cellZ, r->castShadows, closed, batch});
                MergedScenery merged;
                merged.mesh = std::make_shared<Mesh>();
                merged.material = mat;
                // The first part's material serves the whole batch. Left in its own colour, it
                // would tint that part twice and the others wrongly.
                merged.material.color = {1, 1, 1, 1};
                merged.castShadows = r->castShadows;
                out.push_back(std::move(merged));
            }
            appendInWorld(out[batch].mesh->vertices, m, first, end, model, mat.color);
        }
    }
    for (MergedScenery& merged : out) {
        merged.mesh->vertices.shrink_to_fit();
        merged.mesh->onlyDrawn = true; // remade from the parts, never read
    }
    return out;
}

} // namespace platform
