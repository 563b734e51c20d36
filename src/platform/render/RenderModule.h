#pragma once

#include "platform/core/ComponentList.h"
#include "platform/core/Module.h"
#include "platform/render/Atlas.h"
#include "platform/render/Font.h"
#include "platform/render/FrameData.h"
#include "platform/render/RenderBackend.h"
#include "platform/render/SceneryMerge.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>

namespace platform {

class MeshRenderer;
class Light;
class ParticleSystem;
class SpriteRenderer;
class TextMesh;
class Camera;

// Draws the scene from the object tagged "MainCamera": meshes, sun and lamps, sky and fog,
// particles, sprites and world text. Owns the atlas and fonts that the UI shares.
class RenderModule : public Module {
public:
    RenderModule(std::shared_ptr<RenderBackend> backend, std::string assetsDir);
    ~RenderModule() override;

    ComponentList<MeshRenderer> meshes;  // drawn one by one
    ComponentList<MeshRenderer> scenery; // drawn merged (MeshRenderer::scenery)
    ComponentList<Light> lights;
    ComponentList<ParticleSystem> particles;
    ComponentList<SpriteRenderer> sprites;
    ComponentList<TextMesh> texts;

    // A renderer joins what is drawn as it is switched on, into `scenery` when it says so, and
    // leaves as it is switched off.
    void join(MeshRenderer& r);
    void leave(Component& c);
    // Metres along each side of the ground squares that scenery is merged by: larger squares
    // make fewer draws, smaller ones leave more out of view unprocessed.
    void setSceneryCell(float metres);
    // Opaque sub-meshes of at most this many vertices that are not scenery are moved into world
    // space each frame and drawn gathered, one draw per look (0: each drawn on its own).
    void setGatherVertices(uint32_t n) { gatherVertices_ = n; }
    uint32_t gatherVertices() const { return gatherVertices_; }
    // The merged scenery drawn, made anew on the first drawn frame after a member joined or left.
    const std::vector<MergedScenery>& mergedScenery() const { return merged_; }

    RenderBackend& backend() { return *backend_; }
    Atlas& atlas() { return atlas_; }
    // "DejaVuSans" or "DejaVuSans-Bold" from assets/fonts; null (logged once) when missing.
    Font* font(const std::string& name = "DejaVuSans");
    const Texture& placeholderTexture() const { return *placeholder_; }
    // The mesh `build` makes for these shape settings (`key`), made once and shared while a
    // renderer holds it: a level repeats the same trees, posts and kerbs many times, and each
    // copy would be kept twice (here and in the GPU copy). A shared mesh is never edited.
    std::shared_ptr<Mesh> sharedShape(const std::string& key,
                                      const std::function<std::shared_ptr<Mesh>()>& build);
    Vec4 particleUv() const { return particleUv_; }
    // Of each effect's particles, the share emitted (the quality tier's).
    void setParticleShare(float share) { particleShare_ = share; }
    const SceneFrame& lastFrame() const { return frame_; }
    // Pixels with the origin bottom-left; z is the distance in front of the camera (negative
    // behind it). Uses the last drawn frame's camera.
    Vec3 worldToScreen(Vec3 world, Vec2 screen) const;

    void animate(Engine& engine, float dt) override;
    void draw(Engine& engine) override;
    void componentDestroyed(Component& c) override;

private:
    void setupCamera(Engine& engine, Vec2 screen);
    void collectLights(bool drawn);
    void collectMeshes();
    // Moves the small opaque meshes listed so far into one draw per look (gathered_).
    void gatherSmallMeshes();
    // Whether the node's own pose changed in the last frames (kept in motion_).
    bool movedLately(const Node& n);
    void collectQuads();
    QuadBatch& batchFor(const Texture* texture, bool additive);

    std::shared_ptr<RenderBackend> backend_;
    std::string assetsDir_;
    Atlas atlas_;
    std::map<std::string, std::shared_ptr<Font>> fonts_;
    std::shared_ptr<Texture> placeholder_;
    std::unordered_map<std::string, std::weak_ptr<Mesh>> shapes_;
    size_t shapesPruneAt_ = 64;
    std::vector<MergedScenery> merged_;
    // What gatherSmallMeshes put into one mesh: small parts that move together and share a
    // look, in the frame of the object they move with, drawn with its matrix. That object is
    // the nearest above a part that moved lately (an animated arm, a flying bird), that physics
    // moves, or the top-level one. Kept from frame to frame, and built again only when a part
    // came, went, changed colour or its place in that object.
    struct Gathered {
        const Node* group = nullptr;
        std::shared_ptr<Mesh> mesh = std::make_shared<Mesh>();
        Material material;
        bool castShadows = false, inView = false, closed = false;
        float viewDepth = 0;
        struct Part {
            uint32_t mesh, first, count;
            Mat4 inGroup;
            Color color;
            bool operator==(const Part&) const = default;
        };
        std::vector<Part> parts, built; // this frame's, and those `mesh` holds
        bool used = false;              // this frame
    };
    std::vector<Gathered> gathered_;
    std::vector<const MeshRenderer*> itemRenderers_; // of each opaque item listed one by one
    // When each node above a gathered part last changed its own pose (Node::changeCount).
    struct Motion {
        uint32_t changes = 0;
        uint64_t changedAt = 0, seen = 0; // gatherFrame_
    };
    std::unordered_map<const Node*, Motion> motion_;
    uint64_t gatherFrame_ = 0;
    uint32_t gatherVertices_;
    // Mesh::closedSurface of each sub-mesh gathered (mesh id << 32 | first vertex).
    std::unordered_map<uint64_t, bool> closedKnown_;
    bool sceneryChanged_ = false;
    float sceneryCell_ = 80;
    Vec4 particleUv_{0};
    float particleShare_ = 1;
    SceneFrame frame_;
    Vec3 camRight_{1, 0, 0}, camUp_{0, 1, 0};
    std::vector<GlyphQuad> glyphs_;
};

} // namespace platform
