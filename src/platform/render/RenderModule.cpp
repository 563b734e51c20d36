#include "platform/render/RenderModule.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/render/Camera.h"
#include "platform/render/Environment.h"
#include "platform/render/Frustum.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/TextMesh.h"

#include <sys/stat.h>

#include <algorithm>
#include <cmath>

namespace platform {

namespace {

Vec3 rgb(const Color& c) {
    return {c.r, c.g, c.b};
}

uint32_t packColorAlpha(const Color& c, float alpha) {
    Color k = c;
    k.a *= alpha;
    return packColor(k);
}

// A soft round dot for particles.
Vec4 makeParticleDot(Atlas& atlas) {
    constexpr int n = 32;
    auto slot = atlas.allocate(n, n);
    if (!slot) return atlas.whiteUv();
    std::vector<uint8_t> a(n * n);
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            const float dx = (x + 0.5f) / n * 2 - 1, dy = (y + 0.5f) / n * 2 - 1;
            const float d = std::sqrt(dx * dx + dy * dy);
            const float v = std::clamp(1 - d, 0.0f, 1.0f);
            a[y * n + x] = static_cast<uint8_t>(std::min(255.0f, v * v * (3 - 2 * v) * 320));
        }
    atlas.writeAlpha(*slot, a.data(), n);
    return slot->uv;
}

// Opaque sub-meshes of at most this many vertices are drawn gathered with the others that
// move with them (a bird's, a customer's and a bicycle's parts are 30 to 1500 each). They are
// copied only when a gathered mesh is built, which a part at rest does not cause; a larger
// mesh would mostly cost memory.
constexpr uint32_t kGatherVertices = 2048;
// Frames a node keeps its pose to count as at rest: its parts are then gathered with its
// parent's, and the gathered mesh is not built again for every step of a motion.
constexpr uint64_t kRestFrames = 30;

} // namespace

RenderModule::RenderModule(std::shared_ptr<RenderBackend> backend, std::string assetsDir)
    : backend_(std::move(backend)), assetsDir_(std::move(assetsDir)),
      placeholder_(Texture::placeholder()), gatherVertices_(kGatherVertices) {
    if (!backend_) backend_ = std::make_shared<NullBackend>();
    particleUv_ = makeParticleDot(atlas_);
}

RenderModule::~RenderModule() = default;

std::shared_ptr<Mesh>
RenderModule::sharedShape(const std::string& key,
                          const std::function<std::shared_ptr<Mesh>()>& build) {
    std::weak_ptr<Mesh>& slot = shapes_[key];
    if (auto kept = slot.lock()) return kept;
    auto made = build();
    slot = made;
    if (shapes_.size() >= shapesPruneAt_) {
        std::erase_if(shapes_, [](const auto& entry) { return entry.second.expired(); });
        shapesPruneAt_ = 2 * shapes_.size() + 64;
    }
    return made;
}

Font* RenderModule::font(const std::string& name) {
    auto it = fonts_.find(name);
    if (it != fonts_.end()) return it->second.get();
    std::string error;
    const std::string path = assetsDir_ + "/fonts/" + name + ".ttf";
    auto f = Font::load(path, atlas_, error);
    // A source-tree run (tests) has no copied fonts; the system's DejaVu is the same file. A
    // copy that is there but damaged is worth one line in the log.
    const std::string system = "/usr/share/fonts/truetype/dejavu/" + name + ".ttf";
    std::string ignored;
    if (!f) f = Font::load(system, atlas_, ignored);
    struct stat st {};
    if (!f)
        Log::error(error);
    else if (!error.empty() && ::lstat(path.c_str(), &st) == 0)
        Log::error(error + "; using '" + system + "'");
    return fonts_.emplace(name, f).first->second.get();
}

void RenderModule::join(MeshRenderer& r) {
    if (!r.scenery) {
        meshes.add(&r);
        return;
    }
    scenery.add(&r);
    sceneryChanged_ = true;
}

void RenderModule::leave(Component& c) {
    meshes.remove(&c);
    if (!scenery.contains(&c)) return;
    scenery.remove(&c);
    sceneryChanged_ = true;
}

void RenderModule::setSceneryCell(float metres) {
    sceneryCell_ = std::max(metres, 1.0f);
    sceneryChanged_ = true;
}

void RenderModule::componentDestroyed(Component& c) {
    leave(c);
    lights.remove(&c);
    particles.remove(&c);
    sprites.remove(&c);
    texts.remove(&c);
}

void RenderModule::animate(Engine& engine, float) {
    if (engine.nothingDrawn()) return; // particles are only ever drawn
    const float dt = engine.time().deltaTime;
    for (ParticleSystem* p : particles.items())
        p->simulate(dt, particleShare_);
}

Vec3 RenderModule::worldToScreen(Vec3 world, Vec2 screen) const {
    const Vec4 clip = frame_.projection * frame_.view * Vec4(world, 1);
    const Vec4 viewPos = frame_.view * Vec4(world, 1);
    if (std::abs(clip.w) < 1e-6f) return {0, 0, viewPos.z};
    const Vec2 ndc = Vec2(clip) / clip.w;
    return {(ndc.x * 0.5f + 0.5f) * screen.x, (ndc.y * 0.5f + 0.5f) * screen.y, viewPos.z};
}

void RenderModule::setupCamera(Engine& engine, Vec2 screen) {
    frame_.hasCamera = false;
    SceneObject* camObj = engine.findWithTag("MainCamera");
    if (!camObj) return;
    Camera* cam = camObj->getComponent<Camera>();
    const float fov = cam ? std::clamp(cam->fieldOfView, 1.0f, 179.0f) : 60.0f;
    const float nearClip = cam ? std::max(cam->nearClip, 0.001f) : 0.3f;
    const float farClip = cam ? std::max(cam->farClip, nearClip * 2) : 1000.0f;
    const Node& n = camObj->node();
    const Vec3 eye = n.position(), fwd = n.forward(), up = n.up();
    // Left-handed world: x right, y up, z forward, so the view keeps +x on the right.
    frame_.view = glm::lookAtLH(eye, eye + fwd, up);
    frame_.projection = glm::perspectiveLH_NO(fov * kDeg2Rad, screen.x / std::max(screen.y, 1.0f),
                                              nearClip, farClip);
    frame_.eye = eye;
    frame_.hasCamera = true;
    camRight_ = n.right();
    camUp_ = up;

    // The sun's shadow covers a square around the point the camera looks at.
    const Vec3 focus = eye + fwd * 14.0f;
    const float r = 28;
    const Vec3 d = glm::normalize(frame_.sunDirection);
    const Vec3 sideUp = std::abs(d.y) > 0.99f ? Vec3(0, 0, 1) : Vec3(0, 1, 0);
    Mat4 lv = glm::lookAtLH(focus - d * 80.0f, focus, sideUp);
    // Snap the centre to whole shadow texels so the edges do not crawl as the camera moves.
    const float texel = 2 * r / static_cast<float>(backend_->shadowMapSize());
    Vec4 c = lv * Vec4(focus, 1);
    lv = glm::translate(Mat4(1), Vec3(std::round(c.x / texel) * texel - c.x,
                                      std::round(c.y / texel) * texel - c.y, 0)) *
         lv;
    frame_.sunViewProjection = glm::orthoLH_NO(-r, r, -r, r, 1.0f, 200.0f) * lv;
}

void RenderModule::collectLights(bool drawn) {
    frame_.hasSun = false;
    frame_.sunShadows = false;
    frame_.lamps.clear();
    if (!drawn) return;
    std::vector<std::pair<float, LampData>> lamps;
    for (Light* l : lights.items()) {
        if (l->intensity <= 0) continue;
        const Node& n = l->node();
        if (l->type == LightType::Directional) {
            if (frame_.hasSun) continue;
            frame_.hasSun = true;
            frame_.sunDirection = n.forward();
            frame_.sunColor = rgb(l->color) * l->intensity;
            frame_.sunShadows = l->shadows;
            continue;
        }
        LampData d;
        d.position = n.position();
        d.direction = n.forward();
        d.color = rgb(l->color) * l->intensity;
        d.range = std::max(l->range, 0.01f);
        if (l->type == LightType::Spot) {
            const float half = std::clamp(l->spotAngle, 1.0f, 179.0f) * 0.5f * kDeg2Rad;
            d.cosOuter = std::cos(half);
            d.cosInner = std::cos(half * 0.8f);
        }
        lamps.push_back({glm::length(d.position - frame_.eye) - d.range, d});
    }
    std::sort(lamps.begin(), lamps.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    for (size_t i = 0; i < lamps.size() && i < 8; ++i)
        frame_.lamps.push_back(lamps[i].second);
}

void RenderModule::collectMeshes() {
    frame_.opaque.clear();
    frame_.blended.clear();
    // Only what the camera or the sun's shadow square can see is listed: the clipper would
    // drop the rest anyway, but a software rasteriser still pays to transform and bin it.
    const Frustum view(frame_.projection * frame_.view);
    const bool shadowPass = frame_.hasSun && frame_.sunShadows;
    const Frustum sun(frame_.sunViewProjection);
    // The sub-meshes of `m` that `keep` passes, drawn with `model` and `materialOf` them.
    auto list = [&](const Mesh& m, const Mat4& model, bool castShadows, auto&& materialOf,
                    auto&& keep) {
        const Mesh::Sphere& local = m.boundingSphere();
        const Vec3 centre = Vec3(model * Vec4(local.centre, 1));
        const float scale = std::max({glm::length(Vec3(model[0])), glm::length(Vec3(model[1])),
                                      glm::length(Vec3(model[2]))});
        const float radius = local.radius * scale;
        const bool inView = view.touches(centre, radius);
        const bool inShadow = castShadows && shadowPass && sun.touches(centre, radius);
        if (!inView && !inShadow) return;
        const float depth = (frame_.view * model[3]).z;
        const float farEdge = (frame_.view * Vec4(centre, 1)).z + radius;
        for (int s = 0; s < m.submeshCount(); ++s) {
            DrawItem item;
            item.mesh = &m;
            item.first = m.submeshStart[s];
            item.count = m.submeshEnd(s) - item.first;
            if (!item.count) continue;
            item.model = model;
            item.material = &materialOf(s);
            const bool blended = item.material->blended();
            if (!keep(blended)) continue;
            if (blended && !inView) continue; // blended meshes cast no shadow
            item.castShadows = castShadows && (!shadowPass || inShadow);
            item.inView = inView;
            item.viewDepth = blended ? depth : farEdge;
            (blended ? frame_.blended : frame_.opaque).push_back(item);
        }
    };
    auto all = [](bool) { return true; };
    itemRenderers_.clear();
    for (MeshRenderer* r : meshes.items()) {
        const Mesh& m = r->drawnMesh();
        if (m.vertices.empty()) continue;
        list(
            m, r->node().drawMatrix(), r->castShadows,
            [r](int s) -> Material& { return r->material(s); }, all);
        itemRenderers_.resize(frame_.opaque.size(), r);
    }
    gatherSmallMeshes();
    if (sceneryChanged_) {
        merged_ = mergeScenery(scenery.items(), sceneryCell_);
        sceneryChanged_ = false;
    }
    for (const MergedScenery& merged : merged_)
        list(
            *merged.mesh, Mat4(1), merged.castShadows,
            [&merged](int) -> const Material& { return merged.material; }, all);
    // The merge leaves out what is see-through: that is drawn back to front with the rest.
    for (MeshRenderer* r : scenery.items()) {
        const Mesh& m = r->drawnMesh();
        if (m.vertices.empty() || std::none_of(r->materials.begin(), r->materials.end(),
                                               [](const Material& k) { return k.blended(); }))
            continue;
        list(
            m, r->node().drawMatrix(), r->castShadows,
            [r](int s) -> Material& { return r->material(s); },
            [](bool blended) { return blended; });
    }
    std::sort(frame_.blended.begin(), frame_.blended.end(),
              [](const DrawItem& a, const DrawItem& b) { return a.viewDepth > b.viewDepth; });
    // Opaque meshes near to far, by the far edge of each: what is drawn first hides what lies
    // behind it from shading, and the ground under everything comes last. A software
    // rasteriser shades every pixel it draws, so the order sets most of the frame's cost.
    std::stable_sort(
        frame_.opaque.begin(), frame_.opaque.end(),
        [](const DrawItem& a, const DrawItem& b) { return a.viewDepth < b.viewDepth; });
}

bool RenderModule::movedLately(const Node& n) {
    Motion& m = motion_[&n];
    if (m.seen == 0 || m.seen + 1 < gatherFrame_) // not seen last frame: taken as at rest
        m = Motion{n.changeCount(), 0, gatherFrame_};
    else if (m.seen != gatherFrame_) {
        if (n.changeCount() != m.changes) m.changedAt = gatherFrame_;
        m.changes = n.changeCount();
        m.seen = gatherFrame_;
    }
    return m.changedAt && m.changedAt + kRestFrames > gatherFrame_; // 0: never seen moving
}

void RenderModule::gatherSmallMeshes() {
    ++gatherFrame_;
    for (Gathered& g : gathered_) {
        g.used = false;
        g.parts.clear();
    }
    struct Entry { // not a pointer into frame_.opaque, which is compacted as it is read
        size_t batch;
        const Mesh* mesh;
        uint32_t first, count;
        Mat4 inGroup;
        Color color;
    };
    std::vector<Entry> entries;
    size_t kept = 0;
    for (size_t k = 0; k < frame_.opaque.size(); ++k) {
        const DrawItem& item = frame_.opaque[k];
        const MeshRenderer* r = itemRenderers_[k];
        if (item.count > gatherVertices_) {
            frame_.opaque[kept++] = item;
            continue;
        }
        // The object it moves with, and its place in that object's frame.
        const Node* group = &r->node();
        Mat4 inGroup(1);
        while (!group->hasDrawCorrection() && group->parent() && !movedLately(*group)) {
            inGroup = group->localMatrix() * inGroup;
            group = group->parent();
        }
        if (group == &r->node() || std::abs(glm::determinant(glm::mat3(inGroup))) < 1e-12f) {
            frame_.opaque[kept++] = item; // it moves on its own
            continue;
        }
        const uint64_t key = static_cast<uint64_t>(item.mesh->id()) << 32 | item.first;
        auto known = closedKnown_.find(key);
        if (known == closedKnown_.end()) {
            if (closedKnown_.size() > 4096) closedKnown_.clear(); // meshes of scenes left
            known =
                closedKnown_.emplace(key, item.mesh->closedSurface(item.first, item.count)).first;
        }
        size_t batch = gathered_.size();
        for (size_t i = 0; i < gathered_.size() && batch == gathered_.size(); ++i) {
            const Gathered& g = gathered_[i];
            if (g.group == group && g.inView == item.inView && g.castShadows == item.castShadows &&
                g.closed == known->second && sameLookButColour(g.material, *item.material))
                batch = i;
        }
        if (batch == gathered_.size()) {
            Gathered& g = gathered_.emplace_back();
            g.group = group;
            g.material = *item.material;
            g.material.color = {1, 1, 1, 1};
            g.inView = item.inView;
            g.castShadows = item.castShadows;
            g.closed = known->second;
        }
        Gathered& g = gathered_[batch];
        // Drawn when the nearest of them would have been.
        g.viewDepth = g.used ? std::min(g.viewDepth, item.viewDepth) : item.viewDepth;
        g.used = true;
        g.parts.push_back({item.mesh->id(), item.first, item.count, inGroup, item.material->color});
        entries.push_back(
            {batch, item.mesh, item.first, item.count, inGroup, item.material->color});
    }
    std::vector<bool> rebuild(gathered_.size());
    for (size_t i = 0; i < gathered_.size(); ++i) {
        Gathered& g = gathered_[i];
        rebuild[i] = g.used && g.parts != g.built;
        if (rebuild[i]) g.mesh->vertices.clear();
    }
    for (const Entry& e : entries)
        if (rebuild[e.batch])
            appendInWorld(gathered_[e.batch].mesh->vertices, *e.mesh, e.first, e.first + e.count,
                          e.inGroup, e.color);
    frame_.opaque.resize(kept);
    std::erase_if(gathered_, [](const Gathered& g) { return !g.used; });
    for (Gathered& g : gathered_) {
        if (g.parts != g.built) {
            g.mesh->editedAfterDrawing();
            std::swap(g.built, g.parts);
        }
        DrawItem d;
        d.mesh = g.mesh.get();
        d.count = static_cast<uint32_t>(g.mesh->vertices.size());
        d.model = g.group->drawMatrix();
        d.material = &g.material;
        d.castShadows = g.castShadows;
        d.inView = g.inView;
        d.viewDepth = g.viewDepth;
        d.closed = g.closed ? 1 : 0;
        frame_.opaque.push_back(d);
    }
    if (gatherFrame_ % 120 == 0)
        std::erase_if(motion_, [this](const auto& m) { return m.second.seen + 1 < gatherFrame_; });
}

QuadBatch& RenderModule::batchFor(const Texture* texture, bool additive) {
    if (frame_.quads.empty() || frame_.quads.back().texture != texture ||
        frame_.quads.back().additive != additive)
        frame_.quads.push_back({texture, additive, {}});
    return frame_.quads.back();
}

namespace {

void pushQuad(QuadBatch& b, const Vec3 p[4], Vec4 uv, uint32_t color) {
    const Vec2 t[4] = {{uv.x, uv.w}, {uv.z, uv.w}, {uv.z, uv.y}, {uv.x, uv.y}};
    for (int i : {0, 1, 2, 0, 2, 3})
        b.vertices.push_back({p[i], t[i], color});
}

} // namespace

void RenderModule::collectQuads() {
    frame_.quads.clear();
    const Texture* atlasTex = atlas_.texture().get();
    for (ParticleSystem* ps : particles.items()) {
        if (ps->particles().empty()) continue;
        QuadBatch& b = batchFor(atlasTex, ps->additive);
        for (const auto& p : ps->particles()) {
            const float t = std::clamp(p.age / std::max(p.life, 1e-4f), 0.0f, 1.0f);
            const float s = lerp(ps->startSize, ps->endSize, t) * 0.5f;
            const Color c{lerp(ps->startColor.r, ps->endColor.r, t),
                          lerp(ps->startColor.g, ps->endColor.g, t),
                          lerp(ps->startColor.b, ps->endColor.b, t),
                          lerp(ps->startColor.a, ps->endColor.a, t)};
            const Vec3 r = camRight_ * s, u = camUp_ * s;
            const Vec3 q[4] = {p.position - r - u, p.position + r - u, p.position + r + u,
                               p.position - r + u};
            pushQuad(b, q, particleUv_, packColor(c));
        }
    }
    for (SpriteRenderer* sr : sprites.items()) {
        const Sprite* sp = sr->sprite.get();
        const Texture* tex = sp && sp->texture ? sp->texture.get() : placeholder_.get();
        const Vec4 uv = sp ? sp->uv : Vec4(0, 0, 1, 1);
        const float aspect = sp && sp->size.y > 0 ? sp->size.x / sp->size.y : 1.0f;
        const Node& n = sr->node();
        const Vec3 scale = n.lossyScale();
        const Vec3 right =
            (sr->billboard ? camRight_ : n.right()) * (aspect * sr->height * 0.5f * scale.x);
        const Vec3 up = (sr->billboard ? camUp_ : n.up()) * (sr->height * 0.5f * scale.y);
        const Vec3 c = n.position();
        const Vec3 q[4] = {c - right - up, c + right - up, c + right + up, c - right + up};
        pushQuad(batchFor(tex, sr->additive), q, uv, packColor(sr->color));
    }
    for (TextMesh* tm : texts.items()) {
        Font* f = font(tm->bold ? "DejaVuSans-Bold" : "DejaVuSans");
        if (!f || tm->text.empty()) continue;
        constexpr float px = 48;
        glyphs_.clear();
        f->layout(tm->text, px, {0, 0, 0, 0}, TextAnchor::UpperLeft, false, glyphs_);
        if (glyphs_.empty()) continue;
        // Centre the block on the anchor: measure in pixels, then map to metres.
        Vec2 lo(1e9f), hi(-1e9f);
        for (auto& g : glyphs_) {
            lo = glm::min(lo, g.min);
            hi = glm::max(hi, g.max);
        }
        const float w = f->measure(tm->text, px), h = f->lineHeight(px);
        const int col = static_cast<int>(tm->anchor) % 3, row = static_cast<int>(tm->anchor) / 3;
        const Vec2 origin{col * 0.5f * w,
                          row * 0.5f * h * std::max(1.0f, std::round((hi.y - lo.y) / h))};
        const float k = tm->characterSize / h;
        const Node& n = tm->node();
        const Vec3 scale = n.lossyScale();
        const Vec3 right = (tm->billboard ? camRight_ : n.right()) * (k * scale.x);
        const Vec3 up = (tm->billboard ? camUp_ : n.up()) * (k * scale.y);
        const Vec3 c = n.position();
        QuadBatch& b = batchFor(atlasTex, false);
        const uint32_t col32 = packColorAlpha(tm->color, 1);
        for (auto& g : glyphs_) {
            auto at = [&](float x, float y) {
                return c + right * (x - origin.x) - up * (y - origin.y);
            };
            const Vec3 q[4] = {at(g.min.x, g.max.y), at(g.max.x, g.max.y), at(g.max.x, g.min.y),
                               at(g.min.x, g.min.y)};
            pushQuad(b, q, g.uv, col32);
        }
    }
}

namespace {

const Environment* activeEnvironment(const Engine& engine) {
    for (const auto& o : engine.objects())
        if (o && o->activeInHierarchy())
            if (auto* e = o->getComponent<Environment>(); e && e->enabled()) return e;
    return nullptr;
}

} // namespace

void RenderModule::draw(Engine& engine) {
    const Vec2 screen = engine.screenSize();
    backend_->beginFrame(static_cast<int>(screen.x), static_cast<int>(screen.y));
    // Undrawn frames (a headless run) keep only the camera, for the world's screen positions:
    // finding the environment and placing every lamp walk the whole scene each frame, which
    // was an eighth of a headless ride through a level of street lamps.
    const bool drawn = backend_->drawsScene();
    if (const Environment* env = drawn ? activeEnvironment(engine) : nullptr) {
        frame_.skyTop = rgb(env->skyTop);
        frame_.skyHorizon = rgb(env->skyHorizon);
        frame_.ground = rgb(env->ground);
        frame_.ambient = env->ambient;
        frame_.fog = env->fog;
        frame_.fogColor = rgb(env->fogColor);
        frame_.fogStart = env->fogStart;
        frame_.fogEnd = std::max(env->fogEnd, env->fogStart + 0.01f);
    }
    collectLights(drawn);
    setupCamera(engine, screen);
    if (frame_.hasCamera && drawn) {
        collectMeshes();
        collectQuads();
    } else {
        frame_.opaque.clear();
        frame_.blended.clear();
        frame_.quads.clear();
    }
    backend_->drawScene(frame_);
}

} // namespace platform
