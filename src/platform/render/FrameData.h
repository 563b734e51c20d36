#pragma once

#include "platform/core/Math.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/Texture.h"

#include <vector>

namespace platform {

struct DrawItem {
    const Mesh* mesh = nullptr;
    uint32_t first = 0, count = 0; // vertex range of one sub-mesh
    Mat4 model{1};
    const Material* material = nullptr;
    bool castShadows = true; // into this frame's shadow map
    bool inView = true;      // false: outside the camera's view, listed for its shadow only
    // Ahead of the camera: blended items by their origin (drawn back to front), opaque ones by
    // their bounds' far edge (drawn front to back).
    float viewDepth = 0;
    // Whether the range encloses a volume (Mesh::closedSurface) when the lister knows: 1 yes,
    // 0 no; -1 the back end works it out (once per mesh).
    int closed = -1;
};

struct LampData {
    Vec3 position{0}, direction{0, 0, 1};
    Vec3 color{1}; // times intensity
    float range = 10;
    float cosOuter = -2, cosInner = -1; // spot cone; point lamps leave it open
};

struct QuadVertex {
    Vec3 position; // world metres, or UI pixels (x right, y down)
    Vec2 uv;
    uint32_t color;
};

// Triangles sharing one texture and blend mode: one draw call.
struct QuadBatch {
    const Texture* texture = nullptr;
    bool additive = false;
    std::vector<QuadVertex> vertices;
};

struct SceneFrame {
    bool hasCamera = false;
    Mat4 view{1}, projection{1};
    Vec3 eye{0};
    bool hasSun = false;
    Vec3 sunDirection{0, -1, 0}; // the way the light travels
    Vec3 sunColor{1};
    bool sunShadows = false;
    Mat4 sunViewProjection{1};
    Vec3 skyTop{0.3f, 0.5f, 0.9f}, skyHorizon{0.8f, 0.9f, 1}, ground{0.5f};
    float ambient = 0.4f;
    bool fog = false;
    Vec3 fogColor{0.8f};
    float fogStart = 50, fogEnd = 200;
    std::vector<LampData> lamps;
    std::vector<DrawItem> opaque, blended;
    std::vector<QuadBatch> quads; // particles, sprites, world text (after the blended meshes)
};

} // namespace platform
