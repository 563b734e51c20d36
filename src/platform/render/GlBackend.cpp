#include "platform/render/GlBackend.h"

#include "platform/core/Log.h"
#include "platform/core/Math.h"
#include "platform/render/GlShaders.h"
#include "platform/render/LampGrid.h"
#include "platform/render/LampMap.h"
#include "platform/render/Shapes.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>
#include <deque>
#include <glm/gtc/type_ptr.hpp>
#include <memory>
#include <optional>

namespace platform {

namespace {

using Clock = std::chrono::steady_clock;

// Adds the time from its making to its end to `into`.
struct Timed {
    double& into;
    Clock::time_point start = Clock::now();
    ~Timed() { into += std::chrono::duration<double>(Clock::now() - start).count(); }
};

GLuint compile(GLenum kind, const char* body, bool gles, const char* defines, std::string& error) {
    const std::string src =
        std::string(gles ? "#version 300 es\nprecision highp float;\n" : "#version 330 core\n") +
        defines + body;
    GLuint s = glCreateShader(kind);
    const char* p = src.c_str();
    glShaderSource(s, 1, &p, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[2048];
        glGetShaderInfoLog(s, sizeof log, nullptr, log);
        error = std::string("shader: ") + log;
        glDeleteShader(s);
        return 0;
    }
    return s;
}

GLuint link(const char* vs, const char* fs, bool gles, std::string& error,
            const char* defines = "") {
    GLuint v = compile(GL_VERTEX_SHADER, vs, gles, defines, error);
    GLuint f = v ? compile(GL_FRAGMENT_SHADER, fs, gles, defines, error) : 0;
    if (!f) {
        if (v) glDeleteShader(v);
        return 0;
    }
    GLuint p = glCreateProgram();
    glAttachShader(p, v);
    glAttachShader(p, f);
    glLinkProgram(p);
    glDeleteShader(v);
    glDeleteShader(f);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[2048];
        glGetProgramInfoLog(p, sizeof log, nullptr, log);
        error = std::string("program: ") + log;
        glDeleteProgram(p);
        return 0;
    }
    return p;
}

struct Program {
    GLuint id = 0;
    std::unordered_map<std::string, GLint> locations;
    GLint at(const char* name) {
        auto it = locations.find(name);
        if (it != locations.end()) return it->second;
        return locations[name] = glGetUniformLocation(id, name);
    }
};

struct GpuMesh {
    GLuint vao = 0, vbo = 0;
    int lastUsed = 0;
    uint32_t revision = 0; // of the mesh uploaded
    // Whether each range drawn so far (first << 32 | count) encloses a volume.
    std::vector<std::pair<uint64_t, bool>> closed;
    // Set when this is the only copy (the mesh's vertices were let go): it stays, drawn or not,
    // for as long as the mesh lives.
    std::optional<std::weak_ptr<const void>> onlyCopyOf;
};

struct GpuTexture {
    GLuint id = 0;
    uint32_t version = 0;
    int rows = 1; // uploaded from the top
    int lastUsed = 0;
};

} // namespace

// Fragment shader runs per pass, counted by the driver where it offers pipeline statistics.
// Results are read a few frames late so that asking never waits for the rasteriser.
struct FragmentQueries {
    static constexpr int kDepth = 4;          // frames in flight
    static constexpr GLenum kTarget = 0x82F4; // GL_FRAGMENT_SHADER_INVOCATIONS_ARB
    bool on = false;
    GLuint ids[kDepth][2] = {}; // [frame][shadow, rest]
    bool issued[kDepth][2] = {};
    int slot = 0;
    int running = -1; // the pass whose query is open

    static bool offered() { return epoxy_has_gl_extension("GL_ARB_pipeline_statistics_query"); }
    // A pass already counted this frame is not begun again: that would start its count anew.
    void begin(int pass) {
        if (!on || running == pass || issued[slot][pass]) return;
        end();
        glBeginQuery(kTarget, ids[slot][pass]);
        issued[slot][pass] = true;
        running = pass;
    }
    void end() {
        if (running >= 0) glEndQuery(kTarget);
        running = -1;
    }
    // The oldest frame's counts, when ready; -1 otherwise.
    void read(long long& shadow, long long& all) {
        shadow = all = -1;
        if (!on) return;
        const int old = (slot + 1) % kDepth;
        long long counts[2] = {0, 0};
        for (int pass = 0; pass < 2; ++pass) {
            if (!issued[old][pass]) continue;
            GLuint ready = 0;
            glGetQueryObjectuiv(ids[old][pass], GL_QUERY_RESULT_AVAILABLE, &ready);
            if (!ready) return;
            GLuint64 n = 0;
            glGetQueryObjectui64v(ids[old][pass], GL_QUERY_RESULT, &n);
            counts[pass] = static_cast<long long>(n);
        }
        if (!issued[old][0] && !issued[old][1]) return;
        shadow = counts[0];
        all = counts[0] + counts[1];
    }
    void nextFrame() {
        end();
        slot = (slot + 1) % kDepth;
        issued[slot][0] = issued[slot][1] = false;
    }
};

struct GlBackend::Impl {
    bool gles = false;
    Program mesh, depth, sky, quad;
    Program meshLamps; // the mesh program with lamps, linked when first needed
    bool meshLampsTried = false;
    std::string sceneDefines; // what every program of the world is built with
    std::string meshDefines;  // and both mesh programs
    GLuint skyVao = 0, quadVao = 0, quadVbo = 0;
    GLuint shadowFbo = 0, shadowTex = 0;
    GLuint lampGridTex = 0;          // the lamp grid, or with lampMap the lamp map
    std::vector<LampData> gridLamps; // the lamps lampGridTex was made for
    LampGrid lampGrid;
    bool lampMap = false;
    LampMap lampMapMade;
    int shadowSize = 2048;
    // Frames are drawn into drawFbo(): the multisampled buffer, resolved into resolveFbo for
    // reading and presenting; without multisampling resolveFbo itself, or the window.
    GLuint msFbo = 0, msColor = 0, msDepth = 0;
    GLuint resolveFbo = 0, resolveColor = 0, resolveDepth = 0;
    bool toWindow = false;   // or straight into the window's buffer (frame buffer 0)
    bool windowDepth = true; // whether that has a depth buffer
    // A scene drawn at fewer pixels than the frame, or for a window without depth: its own
    // target, made at its first draw.
    int scenePixels = 0, sceneW = 0, sceneH = 0;
    GLuint sceneFbo = 0, sceneColor = 0, sceneDepth = 0;
    bool sceneCleared = false; // this frame
    bool filteredShadows = false;
    int flushEvery = 0, flushTriangles = 0, batchesAhead = 0;
    int batchDraws = 0;
    long batchTriangles = 0;
    std::deque<GLsync> batches; // sent to the rasteriser, oldest first
    int width = 0, height = 0, samples = 4;
    GLuint white = 0;
    int frameNo = 0;
    bool warmed = false;
    bool sceneFromSecondFrame = false;
    bool sceneHeld = false; // this frame's scene was left out
    bool sceneLinked = false;
    std::string failure; // why the scene's programs would not link
    std::unordered_map<uint32_t, GpuMesh> meshes;
    std::unordered_map<uint32_t, GpuTexture> textures;
    FragmentQueries fragments;
    RenderStats* stats = nullptr;
    // What is bound, so that repeating it costs no call.
    GLuint program = 0, texture0 = 0;
    // Back faces skipped (0: drawn), and whether the model mirrors (-1) or not (1).
    int culling = 0;

    // A closed mesh's back faces are always behind its front ones: skipping them halves the
    // pixels a software rasteriser fills for it (and for the sun's map), the picture the same.
    // A mirroring transform turns every triangle the other way.
    void cullBackFaces(bool on, const Mat4& model = Mat4(1)) {
        const int want = !on ? 0 : glm::determinant(glm::mat3(model)) < 0 ? -1 : 1;
        if (want == culling) return;
        if (!want)
            glDisable(GL_CULL_FACE);
        else {
            if (!culling) glEnable(GL_CULL_FACE);
            // Left-handed: a face turned anticlockwise about a normal towards the viewer
            // runs clockwise on screen.
            glFrontFace(want > 0 ? GL_CW : GL_CCW);
        }
        culling = want;
    }

    // The programs that draw the world: the overlay's alone is linked before the first frame.
    bool linkScene(std::string& error) {
        sceneLinked = true;
        const char* defines = sceneDefines.c_str();
        mesh.id = link(glsl::kMeshVertex, glsl::kMeshFragment, gles, error, meshDefines.c_str());
        depth.id =
            mesh.id ? link(glsl::kDepthVertex, glsl::kDepthFragment, gles, error, defines) : 0;
        sky.id = depth.id ? link(glsl::kSkyVertex, glsl::kSkyFragment, gles, error, defines) : 0;
        return sky.id != 0;
    }

    // The mesh program for a frame with `lamps` lit lamps. One that will not link leaves the
    // lamps out of the picture, not the meshes: said once in the log.
    Program& meshFor(int lamps) {
        if (lamps == 0) return mesh;
        if (!meshLampsTried) {
            meshLampsTried = true;
            std::string error;
            const std::string defines =
                meshDefines + (lampMap ? "#define LAMP_MAP\n" : "#define LAMPS\n");
            meshLamps.id =
                link(glsl::kMeshVertex, glsl::kMeshFragment, gles, error, defines.c_str());
            if (!meshLamps.id) Log::error("lamps are not drawn: " + error);
        }
        return meshLamps.id ? meshLamps : mesh;
    }

    void useProgram(GLuint id) {
        if (program == id) return;
        glUseProgram(program = id);
        ++stats->programBinds;
    }
    // Unit 0, the one every material's colour texture uses.
    void bindTexture0(GLuint id) {
        if (texture0 == id) return;
        glBindTexture(GL_TEXTURE_2D, texture0 = id);
        ++stats->textureBinds;
    }

    // The grid of which lamps reach where, or the map of their light on the ground, for these
    // lamps, on unit 2; made again only when they change (a lamp on something moving changes
    // it every frame: a few hundred cells, or a few thousand texels).
    void useLampGrid(Program& p, const std::vector<LampData>& lamps) {
        auto same = [](const LampData& a, const LampData& b) {
            return a.position == b.position && a.range == b.range && a.direction == b.direction &&
                   a.color == b.color && a.cosOuter == b.cosOuter && a.cosInner == b.cosInner;
        };
        glActiveTexture(GL_TEXTURE2);
        glBindTexture(GL_TEXTURE_2D, lampGridTex);
        ++stats->textureBinds;
        const bool changed =
            !std::equal(lamps.begin(), lamps.end(), gridLamps.begin(), gridLamps.end(), same);
        if (changed) gridLamps = lamps;
        if (lampMap) {
            if (changed) {
                lampMapMade = platform::lampMap(lamps);
                glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, lampMapMade.columns, lampMapMade.rows, 0,
                             GL_RGBA, GL_UNSIGNED_BYTE, lampMapMade.rgba.data());
            }
            glActiveTexture(GL_TEXTURE0);
            const LampMap& lm = lampMapMade;
            glUniform1i(p.at("uLampMap"), 2);
            glUniform4f(p.at("uLampMapAt"), lm.origin.x, lm.origin.y, 1 / (lm.texel * lm.columns),
                        1 / (lm.texel * lm.rows));
            glUniform1f(p.at("uLampMapScale"), LampMap::kScale);
            return;
        }
        if (changed) {
            lampGrid = platform::lampGrid(lamps);
            // A power of two along each side, whatever the grid's cells: a software rasteriser
            // compiles the lamp program anew for each mix of sides that are and are not, so
            // the warm-up's grid would not stand in for a level's.
            const int w = powerOfTwoAtLeast(lampGrid.columns),
                      h = powerOfTwoAtLeast(lampGrid.rows * LampGrid::kTexelsPerCell);
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
            glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, lampGrid.columns,
                            lampGrid.rows * LampGrid::kTexelsPerCell, GL_RGBA, GL_UNSIGNED_BYTE,
                            lampGrid.texels.data());
        }
        glActiveTexture(GL_TEXTURE0);
        glUniform1i(p.at("uLampGrid"), 2);
        glUniform2i(p.at("uLampGridCells"), lampGrid.columns, lampGrid.rows);
        glUniform3f(p.at("uLampCells"), lampGrid.origin.x, lampGrid.origin.y, 1 / lampGrid.cell);
    }

    GLuint drawFbo() const { return toWindow ? 0 : samples > 1 ? msFbo : resolveFbo; }
    bool sceneApart() const {
        return sceneW != width || sceneH != height || (toWindow && !windowDepth);
    }

    // Where drawScene() draws, bound with its viewport.
    void bindSceneTarget() {
        if (!sceneApart()) {
            glBindFramebuffer(GL_FRAMEBUFFER, drawFbo());
            glViewport(0, 0, width, height);
            return;
        }
        if (!sceneFbo) {
            glGenRenderbuffers(1, &sceneColor);
            glBindRenderbuffer(GL_RENDERBUFFER, sceneColor);
            glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, sceneW, sceneH);
            glGenRenderbuffers(1, &sceneDepth);
            glBindRenderbuffer(GL_RENDERBUFFER, sceneDepth);
            glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, sceneW, sceneH);
            glGenFramebuffers(1, &sceneFbo);
            glBindFramebuffer(GL_FRAMEBUFFER, sceneFbo);
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER,
                                      sceneColor);
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER,
                                      sceneDepth);
        }
        glBindFramebuffer(GL_FRAMEBUFFER, sceneFbo);
        glViewport(0, 0, sceneW, sceneH);
        if (sceneCleared) return;
        sceneCleared = true;
        glDepthMask(GL_TRUE);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    // The scene drawn smaller goes to the frame stretched; what follows is drawn at full size.
    void stretchScene() {
        if (!sceneApart()) return;
        ++stats->heavyPasses;
        glBindFramebuffer(GL_READ_FRAMEBUFFER, sceneFbo);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, drawFbo());
        glBlitFramebuffer(0, 0, sceneW, sceneH, 0, 0, width, height, GL_COLOR_BUFFER_BIT,
                          GL_LINEAR);
        glBindFramebuffer(GL_FRAMEBUFFER, drawFbo());
        glViewport(0, 0, width, height);
    }

    // A software rasteriser holds every triangle it is sent (half a kilobyte each with the mesh
    // shader's inputs) until its threads have filled it. Drawing outruns them, so without a
    // bound a whole frame's triangles wait at once: 25-30 MB on the busiest levels. Waiting
    // for all but the last few batches keeps the threads fed and bounds that to a few batches.
    void sendBatch() {
        if (batchesAhead > 0) {
            while (static_cast<int>(batches.size()) >= batchesAhead) {
                constexpr GLuint64 kSecond = 1000000000;
                glClientWaitSync(batches.front(), GL_SYNC_FLUSH_COMMANDS_BIT, kSecond);
                glDeleteSync(batches.front());
                batches.pop_front();
            }
            batches.push_back(glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0));
        }
        glFlush();
        batchDraws = 0;
        batchTriangles = 0;
    }
    // Presenting waited for the frame, so the batches before it are done.
    void forgetBatches() {
        for (GLsync s : batches)
            glDeleteSync(s);
        batches.clear();
        batchDraws = 0;
        batchTriangles = 0;
    }

    void deleteTargets() {
        glDeleteFramebuffers(1, &msFbo);
        glDeleteRenderbuffers(1, &msColor);
        glDeleteRenderbuffers(1, &msDepth);
        glDeleteFramebuffers(1, &resolveFbo);
        glDeleteTextures(1, &resolveColor);
        glDeleteRenderbuffers(1, &resolveDepth);
        glDeleteFramebuffers(1, &sceneFbo);
        glDeleteRenderbuffers(1, &sceneColor);
        glDeleteRenderbuffers(1, &sceneDepth);
        msFbo = msColor = msDepth = resolveFbo = resolveColor = resolveDepth = 0;
        sceneFbo = sceneColor = sceneDepth = 0;
    }

    void makeTargets(int w, int h) {
        if (w == width && h == height && (resolveFbo || toWindow)) return;
        width = w;
        height = h;
        deleteTargets();
        scaledSceneSize(w, h, scenePixels, sceneW, sceneH);
        if (toWindow) return;
        glGenTextures(1, &resolveColor);
        glBindTexture(GL_TEXTURE_2D, resolveColor);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        glGenFramebuffers(1, &resolveFbo);
        glBindFramebuffer(GL_FRAMEBUFFER, resolveFbo);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, resolveColor,
                               0);
        if (samples <= 1) {
            if (sceneApart()) return; // the scene has its own depth
            glGenRenderbuffers(1, &resolveDepth);
            glBindRenderbuffer(GL_RENDERBUFFER, resolveDepth);
            glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, w, h);
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER,
                                      resolveDepth);
            return;
        }
        glGenFramebuffers(1, &msFbo);
        glGenRenderbuffers(1, &msColor);
        glGenRenderbuffers(1, &msDepth);
        glBindRenderbuffer(GL_RENDERBUFFER, msColor);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, w, h);
        glBindRenderbuffer(GL_RENDERBUFFER, msDepth);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH_COMPONENT24, w, h);
        glBindFramebuffer(GL_FRAMEBUFFER, msFbo);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, msColor);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, msDepth);
    }

    // Leaves the finished picture in resolveFbo, bound for reading.
    void resolve() {
        if (samples > 1) {
            ++stats->heavyPasses;
            glBindFramebuffer(GL_READ_FRAMEBUFFER, msFbo);
            glBindFramebuffer(GL_DRAW_FRAMEBUFFER, resolveFbo);
            glBlitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT,
                              GL_NEAREST);
        }
        glBindFramebuffer(GL_READ_FRAMEBUFFER, resolveFbo);
    }

    // Binds the GPU copy of `t` (uploading it when it changed) to the active unit. Only the
    // texture's stored rows are uploaded; the shaders scale v by the returned factor so that
    // texture coordinates still span the full height.
    float bindTexture(const Texture* t) {
        if (!t) {
            bindTexture0(white);
            return 1;
        }
        GpuTexture& g = textures[t->id()];
        g.lastUsed = frameNo;
        if (!g.id) glGenTextures(1, &g.id);
        bindTexture0(g.id);
        if (g.version != t->version()) {
            // Asked first: a picture painted only when first drawn knows its rows once painted.
            const uint8_t* px = t->pixels();
            // Repeating wraps at the full height, so such a texture goes up whole.
            const int rows = t->repeat ? t->height() : t->storedRows();
            // Same shape (an atlas that gained a glyph): written over in place. Made anew, the
            // driver would hold the old copy beside the new one until the frames in flight that
            // read it are done.
            const bool inPlace = g.version != 0 && rows == g.rows;
            g.rows = rows;
            std::vector<uint8_t> whole;
            if (g.rows > t->storedRows()) {
                whole.assign(px, px + static_cast<size_t>(t->width()) * t->storedRows() * 4);
                whole.resize(static_cast<size_t>(t->width()) * g.rows * 4, 0);
                px = whole.data();
            }
            if (inPlace)
                glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, t->width(), g.rows, GL_RGBA,
                                GL_UNSIGNED_BYTE, px);
            else
                glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, t->width(), g.rows, 0, GL_RGBA,
                             GL_UNSIGNED_BYTE, px);
            const GLint filter = t->smooth ? GL_LINEAR : GL_NEAREST;
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
            const GLint wrap = t->repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
            g.version = t->version();
            // A picture that can be made again is held once, here.
            t->release();
        }
        return static_cast<float>(t->height()) / static_cast<float>(g.rows);
    }

    GpuMesh& gpuMesh(const Mesh& m) {
        GpuMesh& g = meshes[m.id()];
        g.lastUsed = frameNo;
        if (g.vao && g.revision == m.revision()) return g;
        const bool remade = g.vao != 0;
        if (!remade) {
            glGenVertexArrays(1, &g.vao);
            glGenBuffers(1, &g.vbo);
        }
        g.revision = m.revision();
        g.closed.clear();
        glBindVertexArray(g.vao);
        glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
        // Turned so that the rasteriser can tell a closed mesh's back faces.
        const std::vector<MeshVertex> turned = m.turnedToNormals();
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(turned.size() * sizeof(MeshVertex)),
                     turned.data(), remade ? GL_STREAM_DRAW : GL_STATIC_DRAW);
        if (m.onlyDrawn) {
            g.onlyCopyOf = m.lifetime();
            m.releaseVertices();
        }
        if (remade) return g;
        const auto stride = static_cast<GLsizei>(sizeof(MeshVertex));
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride,
                              (void*)offsetof(MeshVertex, position));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride,
                              (void*)offsetof(MeshVertex, normal));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, (void*)offsetof(MeshVertex, uv));
        glEnableVertexAttribArray(3);
        glVertexAttribPointer(3, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                              (void*)offsetof(MeshVertex, color));
        return g;
    }

    bool closed(GpuMesh& g, const DrawItem& d) {
        if (d.closed >= 0) return d.closed == 1;
        const Mesh& m = *d.mesh;
        const uint32_t first = d.first, count = d.count;
        const uint64_t range = static_cast<uint64_t>(first) << 32 | count;
        for (const auto& [r, c] : g.closed)
            if (r == range) return c;
        g.closed.emplace_back(range, m.closedSurface(first, count));
        return g.closed.back().second;
    }

    // Frees GPU copies of meshes and textures not drawn for a few seconds. That includes a
    // picture held only here: making it again is dear, but one not drawn for seconds belongs to
    // another screen (the menu's pictures during a ride), and it is painted again when drawn.
    // A mesh held only here cannot be made again: it goes with the mesh.
    void collectGarbage() {
        for (auto it = meshes.begin(); it != meshes.end();)
            if (it->second.onlyCopyOf ? it->second.onlyCopyOf->expired()
                                      : frameNo - it->second.lastUsed > 300) {
                glDeleteVertexArrays(1, &it->second.vao);
                glDeleteBuffers(1, &it->second.vbo);
                it = meshes.erase(it);
            } else {
                ++it;
            }
        for (auto it = textures.begin(); it != textures.end();)
            if (frameNo - it->second.lastUsed > 300) {
                if (texture0 == it->second.id) texture0 = 0;
                glDeleteTextures(1, &it->second.id);
                it = textures.erase(it);
            } else {
                ++it;
            }
    }
};

bool GlBackend::isSoftwareRenderer(const std::string& renderer) {
    std::string r = renderer;
    std::transform(r.begin(), r.end(), r.begin(), [](unsigned char c) { return std::tolower(c); });
    for (const char* word : {"llvmpipe", "softpipe", "software", "swrast"})
        if (r.find(word) != std::string::npos) return true;
    return false;
}

std::unique_ptr<GlBackend> GlBackend::create(bool gles, GlTargets targets, std::string& error) {
    std::unique_ptr<GlBackend> b(new GlBackend());
    b->impl_ = std::make_unique<Impl>();
    Impl& m = *b->impl_;
    m.gles = gles;
    m.stats = &b->stats_;
    m.shadowSize = std::max(targets.shadowSize, 1);
    // One filtered depth comparison instead of nine: a third of the mesh shader's code, which a
    // software rasteriser compiles at the first draw and runs for every pixel.
    m.filteredShadows = targets.filteredShadows;
    m.flushEvery = std::max(targets.flushEvery, 0);
    m.flushTriangles = std::max(targets.flushTriangles, 0);
    m.batchesAhead = std::max(targets.batchesAhead, 0);
    m.sceneFromSecondFrame = targets.sceneFromSecondFrame;
    m.lampMap = targets.lampMap;
    m.sceneDefines = targets.sceneDefines;
    m.meshDefines = m.sceneDefines + (m.filteredShadows ? "#define FILTERED_SHADOWS\n" : "");
    m.quad.id = link(glsl::kQuadVertex, glsl::kQuadFragment, gles, error);
    if (!m.quad.id) return nullptr;
    // A first frame without the scene is on screen before the world's programs are linked
    // (10-20 ms on one core); otherwise a program that will not link stops the set-up here.
    if (!m.sceneFromSecondFrame && !m.linkScene(error)) return nullptr;
    GLint maxSamples = 1;
    glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
    m.samples = std::clamp(maxSamples, 1, std::max(targets.samples, 1));
    m.toWindow = targets.drawToWindow && m.samples == 1;
    m.scenePixels = m.samples == 1 ? std::max(targets.scenePixels, 0) : 0;
    if (m.toWindow) {
        GLint type = GL_NONE;
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_DEPTH,
                                              GL_FRAMEBUFFER_ATTACHMENT_OBJECT_TYPE, &type);
        m.windowDepth = type != GL_NONE;
    }
    glGenVertexArrays(1, &m.skyVao);
    glGenVertexArrays(1, &m.quadVao);
    glGenBuffers(1, &m.quadVbo);
    glBindVertexArray(m.quadVao);
    glBindBuffer(GL_ARRAY_BUFFER, m.quadVbo);
    const auto stride = static_cast<GLsizei>(sizeof(QuadVertex));
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, (void*)offsetof(QuadVertex, position));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, (void*)offsetof(QuadVertex, uv));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                          (void*)offsetof(QuadVertex, color));

    glGenTextures(1, &m.white);
    glBindTexture(GL_TEXTURE_2D, m.white);
    m.texture0 = m.white;
    const uint32_t px = 0xffffffffu;
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, &px);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);

    glGenTextures(1, &m.lampGridTex);
    glBindTexture(GL_TEXTURE_2D, m.lampGridTex);
    const GLint lampFilter = m.lampMap ? GL_LINEAR : GL_NEAREST;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, lampFilter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, lampFilter);
    if (m.lampMap) { // beyond the map, its dark edge
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    }

    glGenTextures(1, &m.shadowTex);
    glBindTexture(GL_TEXTURE_2D, m.shadowTex);
    const GLint depthFormat =
        targets.shadowDepthBits <= 16 ? GL_DEPTH_COMPONENT16 : GL_DEPTH_COMPONENT24;
    glTexImage2D(GL_TEXTURE_2D, 0, depthFormat, m.shadowSize, m.shadowSize, 0, GL_DEPTH_COMPONENT,
                 GL_UNSIGNED_INT, nullptr);
    const GLint shadowFilter = m.filteredShadows ? GL_LINEAR : GL_NEAREST;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, shadowFilter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, shadowFilter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    if (m.filteredShadows) {
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    }
    glGenFramebuffers(1, &m.shadowFbo);
    glBindFramebuffer(GL_FRAMEBUFFER, m.shadowFbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, m.shadowTex, 0);
    const GLenum none = GL_NONE;
    glDrawBuffers(1, &none);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        error = "shadow frame buffer incomplete";
        return nullptr;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return b;
}

GlBackend::~GlBackend() {
    shutdown();
}

void GlBackend::shutdown() {
    if (!impl_) return;
    Impl& m = *impl_;
    for (auto& [id, g] : m.meshes) {
        glDeleteVertexArrays(1, &g.vao);
        glDeleteBuffers(1, &g.vbo);
    }
    for (auto& [id, t] : m.textures)
        glDeleteTextures(1, &t.id);
    m.forgetBatches();
    m.fragments.end();
    for (auto& frame : m.fragments.ids)
        glDeleteQueries(2, frame);
    for (GLuint p : {m.mesh.id, m.meshLamps.id, m.depth.id, m.sky.id, m.quad.id})
        glDeleteProgram(p);
    glDeleteVertexArrays(1, &m.skyVao);
    glDeleteVertexArrays(1, &m.quadVao);
    glDeleteBuffers(1, &m.quadVbo);
    glDeleteTextures(1, &m.white);
    glDeleteTextures(1, &m.shadowTex);
    glDeleteTextures(1, &m.lampGridTex);
    glDeleteFramebuffers(1, &m.shadowFbo);
    m.deleteTargets();
    impl_.reset();
}

void GlBackend::drew(long triangles) {
    ++stats_.drawCalls;
    stats_.triangles += triangles;
    Impl& m = *impl_;
    ++m.batchDraws;
    m.batchTriangles += triangles;
    if ((m.flushEvery && m.batchDraws >= m.flushEvery) ||
        (m.flushTriangles && m.batchTriangles >= m.flushTriangles))
        m.sendBatch();
}

void GlBackend::countFragments(bool on) {
    if (!impl_ || impl_->fragments.on == on) return;
    FragmentQueries& q = impl_->fragments;
    if (on && !FragmentQueries::offered()) {
        Log::info("fragment counts: the driver offers no pipeline statistics");
        return;
    }
    q.end();
    if (on && !q.ids[0][0])
        for (auto& frame : q.ids)
            glGenQueries(2, frame);
    q.on = on;
    for (auto& frame : q.issued)
        frame[0] = frame[1] = false;
}

void GlBackend::warmUp() {
    if (!impl_ || !drawing_ || impl_->warmed) return;
    Impl& m = *impl_;
    m.warmed = true;
    m.sceneHeld = false;
    RenderStats kept = stats_;
    double seconds = 0;
    {
        Timed timed{seconds};
        // Textures as the scenes have them: repeating and smooth (materials), clamped and smooth
        // (atlases, and the pictures on signs), clamped and sharp (pixel art); materials plain,
        // textured either way and see-through.
        auto tiled = std::make_shared<Texture>(4, 4), atlas = std::make_shared<Texture>(4, 4),
             sharp = std::make_shared<Texture>(4, 4);
        tiled->repeat = true;
        sharp->smooth = false;
        for (Texture* t : {tiled.get(), atlas.get(), sharp.get()})
            t->setPixel(0, 0, 0xffffffffu);
        Material plain, textured, pictured, glass;
        textured.texture = Asset<Texture>("warm-up", tiled);
        pictured.texture = Asset<Texture>("warm-up", atlas);
        glass.color.a = 0.5f;
        glass.transparent = true;
        auto cube = shapes::box({1, 1, 1});
        SceneFrame f;
        f.hasCamera = f.hasSun = f.sunShadows = true;
        f.projection = glm::perspectiveLH_NO(1.0f, 1.0f, 0.3f, 100.0f);
        f.sunViewProjection = glm::orthoLH_NO(-2.0f, 2.0f, -2.0f, 2.0f, -10.0f, 10.0f);
        DrawItem item;
        item.mesh = cube.get();
        item.count = static_cast<uint32_t>(cube->vertices.size());
        item.model = glm::translate(Mat4(1), Vec3(0, 0, 3));
        for (const Material* mat : {&plain, &textured, &pictured}) {
            item.material = mat;
            f.opaque.push_back(item);
        }
        item.material = &glass;
        f.blended.push_back(item);
        const QuadVertex a{{0, 0, 3}, {0, 0}, 0xffffffffu}, b{{1, 0, 3}, {1, 0}, 0xffffffffu},
            c{{0, 1, 3}, {0, 1}, 0xffffffffu};
        std::vector<QuadBatch> quads;
        for (const Texture* t : {atlas.get(), sharp.get()})
            for (bool additive : {false, true})
                quads.push_back({t, additive, {a, b, c}});
        f.quads = quads;
        glEnable(GL_SCISSOR_TEST);
        glScissor(0, 0, 1, 1);
        glBindFramebuffer(GL_FRAMEBUFFER, m.drawFbo());
        drawScene(f);
        // Again lit by a lamp, for the scenes that have lit ones: their own program.
        f.lamps.push_back(LampData{});
        drawScene(f);
        drawOverlay(quads);
        glDisable(GL_SCISSOR_TEST);
        glFinish(); // the compiling happens here, not in the next frame's time
    }
    kept.presentSeconds += seconds; // the driver's time, not ours
    stats_ = kept;
    Log::info("what later scenes draw compiled behind the first picture in " +
              std::to_string(static_cast<int>(seconds * 1000 + 0.5)) + " ms");
}

const std::string& GlBackend::failure() const {
    static const std::string none;
    return impl_ ? impl_->failure : none;
}

bool GlBackend::heldSceneBack() const {
    return impl_ && impl_->sceneHeld;
}

int GlBackend::shadowMapSize() const {
    return impl_ ? impl_->shadowSize : 0;
}

int GlBackend::samples() const {
    return impl_ ? impl_->samples : 0;
}

void scaledSceneSize(int width, int height, int pixels, int& sceneWidth, int& sceneHeight) {
    sceneWidth = width;
    sceneHeight = height;
    const double all = static_cast<double>(width) * height;
    if (pixels <= 0 || all <= pixels) return;
    const double scale = std::sqrt(pixels / all);
    sceneWidth = std::max(1, static_cast<int>(width * scale));
    sceneHeight = std::max(1, static_cast<int>(height * scale));
}

void GlBackend::beginFrame(int width, int height) {
    stats_ = RenderStats{};
    if (!impl_ || !drawing_) return;
    Impl& m = *impl_;
    m.forgetBatches();
    m.fragments.nextFrame();
    m.fragments.read(stats_.shadowFragments, stats_.fragments);
    // Set-up and frame buffers bind textures of their own between frames.
    m.program = m.texture0 = 0;
    glDisable(GL_CULL_FACE);
    m.culling = 0;
    ++m.frameNo;
    m.sceneHeld = m.sceneFromSecondFrame && m.frameNo == 1;
    if (m.frameNo % 120 == 0) m.collectGarbage();
    m.makeTargets(std::max(width, 1), std::max(height, 1));
    m.sceneCleared = false;
    glBindFramebuffer(GL_FRAMEBUFFER, m.drawFbo());
    glViewport(0, 0, m.width, m.height);
    glClearColor(0.1f, 0.1f, 0.12f, 1);
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | (m.sceneApart() ? 0 : GL_DEPTH_BUFFER_BIT));
}

void GlBackend::drawScene(const SceneFrame& f) {
    if (!impl_ || !drawing_ || !f.hasCamera) return;
    Timed timed{stats_.sceneSeconds};
    Impl& m = *impl_;
    if (m.sceneHeld) {
        // Where the sky meets the ground: the colour most of the scene's picture will have.
        const Vec3 c = f.fog ? f.fogColor : f.skyHorizon;
        glClearColor(c.x, c.y, c.z, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        return;
    }
    if (!m.sceneLinked && !m.linkScene(m.failure)) Log::error("OpenGL set-up failed: " + m.failure);
    if (!m.failure.empty()) return;
    m.cullBackFaces(false);
    const Mat4 viewProj = f.projection * f.view;

    // Shadow map from the sun.
    const bool shadows = f.hasSun && f.sunShadows;
    if (shadows) {
        m.fragments.begin(0);
        ++stats_.heavyPasses;
        glBindFramebuffer(GL_FRAMEBUFFER, m.shadowFbo);
        glViewport(0, 0, m.shadowSize, m.shadowSize);
        glClear(GL_DEPTH_BUFFER_BIT);
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LESS);
        glEnable(GL_POLYGON_OFFSET_FILL);
        glPolygonOffset(1.5f, 2.0f);
        m.useProgram(m.depth.id);
        for (const DrawItem& d : f.opaque) {
            if (!d.castShadows) continue;
            const Mat4 mvp = f.sunViewProjection * d.model;
            glUniformMatrix4fv(m.depth.at("uMvp"), 1, GL_FALSE, glm::value_ptr(mvp));
            GpuMesh& g = m.gpuMesh(*d.mesh);
            m.cullBackFaces(m.closed(g, d), d.model);
            glBindVertexArray(g.vao);
            glDrawArrays(GL_TRIANGLES, static_cast<GLint>(d.first), static_cast<GLsizei>(d.count));
            drew(d.count / 3);
            ++stats_.shadowDrawCalls;
        }
        glDisable(GL_POLYGON_OFFSET_FILL);
    }
    m.bindSceneTarget();

    m.fragments.begin(1);
    ++stats_.heavyPasses;

    // Meshes.
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_TRUE);
    const int lamps = static_cast<int>(std::min<size_t>(f.lamps.size(), 8));
    Program& p = m.meshFor(lamps);
    m.useProgram(p.id);
    glUniformMatrix4fv(p.at("uViewProj"), 1, GL_FALSE, glm::value_ptr(viewProj));
    glUniformMatrix4fv(p.at("uShadowVP"), 1, GL_FALSE, glm::value_ptr(f.sunViewProjection));
    const Vec3 sunDir = glm::normalize(f.sunDirection);
    glUniform3fv(p.at("uSunDir"), 1, glm::value_ptr(sunDir));
    const Vec3 sunColor = f.hasSun ? f.sunColor : Vec3(0);
    glUniform3fv(p.at("uSunColor"), 1, glm::value_ptr(sunColor));
    glUniform1i(p.at("uShadowOn"), shadows ? 1 : 0);
    glUniform3fv(p.at("uSkyTop"), 1, glm::value_ptr(f.skyTop));
    glUniform3fv(p.at("uGround"), 1, glm::value_ptr(f.ground));
    glUniform1f(p.at("uAmbient"), f.ambient);
    const int lampsDrawn = &p == &m.meshLamps ? lamps : 0; // none when that program failed
    if (lampsDrawn) {
        glUniform1i(p.at("uLampCount"), lampsDrawn);
        m.useLampGrid(p, std::vector<LampData>(f.lamps.begin(), f.lamps.begin() + lampsDrawn));
    }
    for (int i = 0; i < (m.lampMap ? 0 : lampsDrawn); ++i) {
        const LampData& l = f.lamps[i];
        const std::string k = "[" + std::to_string(i) + "]";
        glUniform3fv(p.at(("uLampPos" + k).c_str()), 1, glm::value_ptr(l.position));
        glUniform3fv(p.at(("uLampDir" + k).c_str()), 1, glm::value_ptr(l.direction));
        glUniform3fv(p.at(("uLampColor" + k).c_str()), 1, glm::value_ptr(l.color));
        glUniform3f(p.at(("uLampParams" + k).c_str()), l.range, l.cosOuter, l.cosInner);
    }
    glUniform1i(p.at("uFog"), f.fog ? 1 : 0);
    glUniform3fv(p.at("uFogColor"), 1, glm::value_ptr(f.fogColor));
    glUniform2f(p.at("uFogRange"), f.fogStart, f.fogEnd);
    glUniform3fv(p.at("uEye"), 1, glm::value_ptr(f.eye));
    glUniform1i(p.at("uTex"), 0);
    glUniform1i(p.at("uShadowMap"), 1);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, m.shadowTex);
    ++stats_.textureBinds;
    glActiveTexture(GL_TEXTURE0);

    auto drawItem = [&](const DrawItem& d) {
        const Material& mat = *d.material;
        glUniformMatrix4fv(p.at("uModel"), 1, GL_FALSE, glm::value_ptr(d.model));
        const glm::mat3 normalMat = glm::transpose(glm::inverse(glm::mat3(d.model)));
        glUniformMatrix3fv(p.at("uNormalMat"), 1, GL_FALSE, glm::value_ptr(normalMat));
        glUniform4f(p.at("uColor"), mat.color.r, mat.color.g, mat.color.b, mat.color.a);
        glUniform3f(p.at("uEmission"), mat.emission.r, mat.emission.g, mat.emission.b);
        glUniform1i(p.at("uUnlit"), mat.unlit ? 1 : 0);
        const Vec2 off = mat.textureOffset(Material::kMainTexture);
        glUniform2f(p.at("uUvOffset"), off.x, off.y);
        glUniform2f(p.at("uTiling"), mat.tiling.x, mat.tiling.y);
        const Texture* tex = mat.texture.get();
        static const std::shared_ptr<Texture> missing = Texture::placeholder();
        if (!tex && !mat.texture.name().empty()) tex = missing.get();
        glUniform1f(p.at("uVScale"), m.bindTexture(tex));
        GpuMesh& g = m.gpuMesh(*d.mesh);
        // Through a see-through mesh its far side shows.
        m.cullBackFaces(!mat.blended() && m.closed(g, d), d.model);
        glBindVertexArray(g.vao);
        glDrawArrays(GL_TRIANGLES, static_cast<GLint>(d.first), static_cast<GLsizei>(d.count));
        drew(d.count / 3);
    };
    glDisable(GL_BLEND);
    for (const DrawItem& d : f.opaque)
        if (d.inView) drawItem(d);
    m.cullBackFaces(false);

    // The sky after the opaque meshes, on the far plane: only the pixels they left uncovered
    // pay for its shading, not the whole screen.
    glDisable(GL_BLEND);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    m.useProgram(m.sky.id);
    const Mat4 inv = glm::inverse(viewProj);
    glUniformMatrix4fv(m.sky.at("uInvViewProj"), 1, GL_FALSE, glm::value_ptr(inv));
    glUniform3fv(m.sky.at("uSkyTop"), 1, glm::value_ptr(f.skyTop));
    glUniform3fv(m.sky.at("uSkyHorizon"), 1, glm::value_ptr(f.fog ? f.fogColor : f.skyHorizon));
    glUniform3fv(m.sky.at("uGround"), 1, glm::value_ptr(f.ground));
    const Vec3 sunSky = f.hasSun ? f.sunDirection : Vec3(0, 1, 0);
    glUniform3fv(m.sky.at("uSunDirSky"), 1, glm::value_ptr(sunSky));
    glBindVertexArray(m.skyVao);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    drew(1);

    if (!f.blended.empty()) m.useProgram(p.id);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    for (const DrawItem& d : f.blended)
        drawItem(d);

    // Particles, sprites and world text.
    if (std::all_of(f.quads.begin(), f.quads.end(), [](auto& b) { return b.vertices.empty(); })) {
        glDepthMask(GL_TRUE);
        glDisable(GL_BLEND);
        m.stretchScene();
        return;
    }
    m.useProgram(m.quad.id);
    glUniformMatrix4fv(m.quad.at("uViewProj"), 1, GL_FALSE, glm::value_ptr(viewProj));
    glUniform1i(m.quad.at("uTex"), 0);
    glBindVertexArray(m.quadVao);
    glBindBuffer(GL_ARRAY_BUFFER, m.quadVbo);
    for (const QuadBatch& b : f.quads) {
        if (b.vertices.empty()) continue;
        glBlendFunc(GL_SRC_ALPHA, b.additive ? GL_ONE : GL_ONE_MINUS_SRC_ALPHA);
        glUniform1f(m.quad.at("uVScale"), m.bindTexture(b.texture));
        glBindVertexArray(m.quadVao);
        glBufferData(GL_ARRAY_BUFFER,
                     static_cast<GLsizeiptr>(b.vertices.size() * sizeof(QuadVertex)),
                     b.vertices.data(), GL_STREAM_DRAW);
        glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(b.vertices.size()));
        drew(static_cast<long>(b.vertices.size() / 3));
    }
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    m.stretchScene();
}

void GlBackend::drawOverlay(const std::vector<QuadBatch>& batches) {
    if (!impl_ || !drawing_) return;
    Timed timed{stats_.overlaySeconds};
    Impl& m = *impl_;
    m.fragments.begin(1);
    glBindFramebuffer(GL_FRAMEBUFFER, m.drawFbo());
    glViewport(0, 0, m.width, m.height);
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glEnable(GL_BLEND);
    m.useProgram(m.quad.id);
    // Pixels, y down.
    const Mat4 ortho = glm::ortho(0.0f, static_cast<float>(m.width), static_cast<float>(m.height),
                                  0.0f, -1.0f, 1.0f);
    glUniformMatrix4fv(m.quad.at("uViewProj"), 1, GL_FALSE, glm::value_ptr(ortho));
    glUniform1i(m.quad.at("uTex"), 0);
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(m.quadVao);
    glBindBuffer(GL_ARRAY_BUFFER, m.quadVbo);
    for (const QuadBatch& b : batches) {
        if (b.vertices.empty()) continue;
        glBlendFuncSeparate(GL_SRC_ALPHA, b.additive ? GL_ONE : GL_ONE_MINUS_SRC_ALPHA, GL_ONE,
                            GL_ONE_MINUS_SRC_ALPHA);
        glUniform1f(m.quad.at("uVScale"), m.bindTexture(b.texture));
        glBufferData(GL_ARRAY_BUFFER,
                     static_cast<GLsizeiptr>(b.vertices.size() * sizeof(QuadVertex)),
                     b.vertices.data(), GL_STREAM_DRAW);
        glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(b.vertices.size()));
        drew(static_cast<long>(b.vertices.size() / 3));
        ++stats_.overlayDrawCalls;
    }
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
}

bool GlBackend::readPixels(std::vector<uint8_t>& rgba, int& width, int& height) {
    if (!impl_) return false;
    Impl& m = *impl_;
    if (!m.resolveFbo) return false;
    m.resolve();
    width = m.width;
    height = m.height;
    std::vector<uint8_t> rows(static_cast<size_t>(width) * height * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
    rgba.resize(rows.size());
    const size_t stride = static_cast<size_t>(width) * 4;
    for (int y = 0; y < height; ++y)
        std::copy_n(&rows[(height - 1 - y) * stride], stride, &rgba[y * stride]);
    for (size_t i = 3; i < rgba.size(); i += 4)
        rgba[i] = 255;
    glBindFramebuffer(GL_FRAMEBUFFER, m.drawFbo());
    return true;
}

void GlBackend::present(int windowWidth, int windowHeight) {
    if (!impl_) return;
    Impl& m = *impl_;
    if (!m.resolveFbo) return; // none made, or drawn straight into the window
    Timed timed{stats_.presentSeconds};
    m.fragments.end();
    m.resolve();
    ++stats_.heavyPasses;
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glBlitFramebuffer(0, 0, m.width, m.height, 0, 0, windowWidth, windowHeight, GL_COLOR_BUFFER_BIT,
                      GL_LINEAR);
    glBindFramebuffer(GL_FRAMEBUFFER, m.drawFbo());
}

} // namespace platform
