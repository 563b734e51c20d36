#include "platform/app/SdlHost.h"

#include "platform/app/CommandLine.h"
#include "platform/app/GamePads.h"
#include "platform/app/SdlApi.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/input/InputRecorder.h"
#include "platform/render/GlBackend.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <stb_image_write.h>
#include <vector>

namespace platform {

struct SdlHost::Impl {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    bool offscreen = false, vsync = false, fullscreen = false, paused = false;
    Uint64 lastTick = 0, frameStart = 0;
    std::map<SDL_FingerID, int> fingers;
    GamePads pads;
    SDL_Sensor* accel = nullptr;
    bool mouseDown = false;
    float pixelScaleX = 1, pixelScaleY = 1;
    int drawW = 0, drawH = 0;
};

namespace {

std::string keyName(SDL_Keycode k) {
    std::string n = sdl().GetKeyName(k);
    std::transform(n.begin(), n.end(), n.begin(), [](unsigned char c) { return std::tolower(c); });
    return n;
}

} // namespace

std::unique_ptr<SdlHost> SdlHost::create(Engine& engine, const AppOptions& o, bool offscreen,
                                         std::string& error) {
    std::string missing;
    if (!loadSdl(missing)) {
        error = "cannot start the video system: " + missing;
        return nullptr;
    }
    std::unique_ptr<SdlHost> h(new SdlHost());
    h->impl_ = std::make_unique<Impl>();
    Impl& m = *h->impl_;
    m.offscreen = offscreen;
    if (offscreen) sdl().SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    // Variables set only while the window opens, and only where the player set none: what the
    // game starts later (a browser for a link) gets the player's own.
    struct WhileOpening {
        std::vector<const char*> set;
        void add(const char* name, const char* value) {
            if (!std::getenv(name) && setenv(name, value, 0) == 0) set.push_back(name);
        }
        ~WhileOpening() {
            for (const char* name : set)
                unsetenv(name);
        }
    } whileOpening;
    if (!offscreen) {
        // Nothing reads typed text, so the X input method's table of compose sequences
        // (thousands of lines parsed as the video system starts: a third of its time on a
        // two-core machine) is left empty.
        whileOpening.add("XCOMPOSEFILE", "/dev/null");
        // With no session message bus to find (no address given, no bus socket in the user's
        // runtime folder), the video system's connection would try to start a bus of its own:
        // the game forked to run a launcher (and a new bus daemon where one is installed),
        // 5-20 ms on two cores, for a bus that no screen saver or input method listens on. An
        // address of no known kind fails at once, and the video system goes on without a bus, as it
        // does wherever there is none.
        const char* runtime = std::getenv("XDG_RUNTIME_DIR");
        std::error_code ec;
        if (!runtime || !std::filesystem::exists(std::string(runtime) + "/bus", ec))
            whileOpening.add("DBUS_SESSION_BUS_ADDRESS", "disabled:");
    }
    Uint32 systems = SDL_INIT_VIDEO;
    if (!offscreen) systems |= SDL_INIT_GAMECONTROLLER | SDL_INIT_SENSOR;
    if (sdl().InitSubSystem(systems) != 0) {
        error = std::string("cannot start the video system: ") + sdl().GetError();
        sdl().ResetHint(SDL_HINT_VIDEODRIVER);
        return nullptr;
    }
    const char* driver = sdl().GetCurrentVideoDriver();
    if (!offscreen && driver &&
        (std::string(driver) == "offscreen" || std::string(driver) == "dummy")) {
        // SDL fell back to drawing nowhere: for a window that means there is no display.
        error = std::string("no display (video driver '") + driver + "')";
        sdl().QuitSubSystem(systems);
        h->impl_.reset();
        return nullptr;
    }
    Uint32 flags = SDL_WINDOW_OPENGL;
    flags |= offscreen ? SDL_WINDOW_HIDDEN : (SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    // Desktop OpenGL first, OpenGL ES when that fails; --gles asks for OpenGL ES alone.
    bool gles = false;
    // Only a window the low tier draws its 3D straight into needs a depth buffer: on a larger
    // one low draws the 3D into a smaller buffer of its own, medium and high into multisampled
    // ones, and the window's depth would be memory nothing reads (10 MB at 2400x1080).
    const bool largeScreen =
        static_cast<long>(o.width) * o.height > qualityTier(Quality::Low).scenePixels;
    const bool windowDepth = !largeScreen;
    for (int attempt = o.gles ? 1 : 0; attempt < 2 && !m.context; ++attempt) {
        gles = attempt == 1;
        sdl().GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK,
                              gles ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
        sdl().GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        sdl().GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, gles ? 0 : 3);
        sdl().GL_SetAttribute(SDL_GL_DEPTH_SIZE, windowDepth ? 24 : 0);
        sdl().GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
        if (!m.window)
            m.window = sdl().CreateWindow(o.identity.title.c_str(), SDL_WINDOWPOS_CENTERED,
                                          SDL_WINDOWPOS_CENTERED, o.width, o.height, flags);
        if (!m.window) break;
        m.context = sdl().GL_CreateContext(m.window);
    }
    if (!m.window || !m.context) {
        error = std::string(!m.window ? "cannot open a window: "
                            : o.gles  ? "cannot create an OpenGL ES 3.0 context: "
                                      : "cannot create an OpenGL 3.3 context: ") +
                sdl().GetError();
        return nullptr; // the destructor closes what was opened
    }
    sdl().GL_MakeCurrent(m.window, m.context);
    if (!offscreen) m.vsync = sdl().GL_SetSwapInterval(1) == 0;
    // A window on a software rasteriser gets the low tier: it pays for every sample and
    // shadow texel in frame time and memory. Offscreen screenshots keep the full picture
    // unless asked otherwise.
    const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    const bool software = renderer && GlBackend::isSoftwareRenderer(renderer);
    const char* why = o.quality ? "--quality" : software ? "software renderer" : "default";
    h->quality_ = o.quality ? *o.quality : software && !offscreen ? Quality::Low : Quality::High;
    GlTargets targets = glTargetsFor(h->quality_);
    // Draw calls go to a software rasteriser 64 (or 8192 triangles) at a time: its threads fill
    // pixels while the rest of the frame is set up, instead of waiting for the whole frame.
    // One batch ahead keeps them busy (the next is set up while they fill it); more only hold
    // memory, 4 MB a batch of 8192. Each batch sent is a wait for the threads, so halving the
    // batches gave Level15 at 1280x720 about 10 % more frames on 15 cores. A screen larger than
    // that keeps 4096: its window's own buffers already take 20 MB more.
    if (software) {
        targets.flushEvery = 64;
        targets.flushTriangles = largeScreen ? 4096 : 8192;
        targets.batchesAhead = 1;
    }
    targets.drawToWindow = !offscreen && o.screenshot.empty(); // one is read at exit
    targets.sceneFromSecondFrame = targets.drawToWindow;       // a kept screenshot shows the scene
    std::string glError;
    std::unique_ptr<GlBackend> backend = GlBackend::create(gles, targets, glError);
    if (!backend) {
        error = "OpenGL set-up failed: " + glError;
        return nullptr;
    }
    h->backend_ = std::move(backend);
    if (!offscreen) {
        m.pads.openAll();
        for (int i = 0; i < sdl().NumSensors(); ++i)
            if (sdl().SensorGetDeviceType(i) == SDL_SENSOR_ACCEL) {
                m.accel = sdl().SensorOpen(i);
                break;
            }
    }
    Log::info(std::string("quality: ") + qualityTier(h->quality_).name + " (" + why + ")");
    Log::info(std::string("video: ") + reinterpret_cast<const char*>(glGetString(GL_VERSION)) +
              (offscreen ? " (offscreen)" : "") + ", " + (renderer ? renderer : "unknown") + ", " +
              std::to_string(h->backend_->samples()) + "x multisampling, shadow map " +
              std::to_string(h->backend_->shadowMapSize()) + " texels square");
    h->updateScreenSize(engine);
    m.lastTick = sdl().GetPerformanceCounter();
    return h;
}

SdlHost::~SdlHost() {
    if (!impl_) return;
    Impl& m = *impl_;
    if (backend_ && m.context) {
        sdl().GL_MakeCurrent(m.window, m.context);
        backend_->shutdown();
    }
    m.pads.closeAll();
    if (m.accel) sdl().SensorClose(m.accel);
    if (m.context) sdl().GL_DeleteContext(m.context);
    if (m.window) sdl().DestroyWindow(m.window);
    sdl().QuitSubSystem(SDL_INIT_VIDEO |
                        (m.offscreen ? 0 : SDL_INIT_GAMECONTROLLER | SDL_INIT_SENSOR));
    if (m.offscreen) sdl().ResetHint(SDL_HINT_VIDEODRIVER);
}

void SdlHost::updateScreenSize(Engine& engine) {
    Impl& m = *impl_;
    int ww = 0, wh = 0;
    sdl().GetWindowSize(m.window, &ww, &wh);
    sdl().GL_GetDrawableSize(m.window, &m.drawW, &m.drawH);
    m.pixelScaleX = ww > 0 ? static_cast<float>(m.drawW) / ww : 1;
    m.pixelScaleY = wh > 0 ? static_cast<float>(m.drawH) / wh : 1;
    if (m.drawW > 0 && m.drawH > 0)
        engine.setScreenSize({static_cast<float>(m.drawW), static_cast<float>(m.drawH)});
}

void SdlHost::handleEvent(Engine& engine, const void* raw) {
    const SDL_Event& e = *static_cast<const SDL_Event*>(raw);
    Impl& m = *impl_;
    Input* in = engine.module<Input>();
    const float h = static_cast<float>(m.drawH);
    if (m.pads.handle(e, in)) return;
    // Focus goes to the engine straight away; a recording notes each change.
    auto setPaused = [&](bool paused) {
        if (paused == m.paused) return;
        engine.applicationPaused(m.paused = paused);
        if (InputRecorder* r = in ? in->recorder() : nullptr) {
            ScriptEvent focus;
            focus.kind = ScriptEvent::Kind::Focus;
            focus.focused = !paused;
            r->record(focus);
        }
    };
    auto mousePos = [&](int x, int y) {
        return Vec2(x * m.pixelScaleX, h - y * m.pixelScaleY); // origin bottom-left
    };
    switch (e.type) {
    case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) updateScreenSize(engine);
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST ||
            e.window.event == SDL_WINDOWEVENT_MINIMIZED) {
            setPaused(true);
        } else if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED ||
                   e.window.event == SDL_WINDOWEVENT_RESTORED) {
            setPaused(false);
        }
        break;
    case SDL_APP_WILLENTERBACKGROUND:
        setPaused(true);
        break;
    case SDL_APP_DIDENTERFOREGROUND:
        setPaused(false);
        break;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        if (e.key.repeat) break;
        if (e.type == SDL_KEYDOWN && e.key.keysym.sym == SDLK_F11) {
            m.fullscreen = !m.fullscreen;
            sdl().SetWindowFullscreen(m.window, m.fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
        }
        if (in) in->keyEvent(keyName(e.key.keysym.sym), e.type == SDL_KEYDOWN);
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        // Real touches arrive as finger events too; their mouse copies are skipped.
        if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT || !in) break;
        m.mouseDown = e.type == SDL_MOUSEBUTTONDOWN;
        in->touchEvent(Input::kMouseFinger, mousePos(e.button.x, e.button.y),
                       m.mouseDown ? TouchPhase::Began : TouchPhase::Ended);
        break;
    case SDL_MOUSEMOTION:
        if (e.motion.which == SDL_TOUCH_MOUSEID || !m.mouseDown || !in) break;
        in->touchEvent(Input::kMouseFinger, mousePos(e.motion.x, e.motion.y), TouchPhase::Moved);
        break;
    case SDL_FINGERDOWN:
    case SDL_FINGERUP:
    case SDL_FINGERMOTION: {
        if (!in) break;
        if (e.type == SDL_FINGERDOWN && !m.fingers.count(e.tfinger.fingerId)) {
            int id = 1;
            for (bool used = true; used; ++id) {
                used = false;
                for (auto& [f, n] : m.fingers)
                    if (n == id) used = true;
                if (!used) break;
            }
            m.fingers[e.tfinger.fingerId] = id;
        }
        auto it = m.fingers.find(e.tfinger.fingerId);
        if (it == m.fingers.end()) break;
        const Vec2 p{e.tfinger.x * m.drawW, h - e.tfinger.y * h};
        const TouchPhase phase = e.type == SDL_FINGERDOWN ? TouchPhase::Began
                                 : e.type == SDL_FINGERUP ? TouchPhase::Ended
                                                          : TouchPhase::Moved;
        in->touchEvent(it->second, p, phase);
        if (e.type == SDL_FINGERUP) m.fingers.erase(it);
        break;
    }
    case SDL_SENSORUPDATE:
        if (in && m.accel && e.sensor.which == sdl().SensorGetInstanceID(m.accel))
            in->setAcceleration(Vec3(e.sensor.data[0], e.sensor.data[1], e.sensor.data[2]) /
                                SDL_STANDARD_GRAVITY);
        break;
    default:
        break;
    }
}

bool SdlHost::beginFrame(Engine& engine) {
    Impl& m = *impl_;
    m.frameStart = sdl().GetPerformanceCounter();
    SDL_Event e;
    bool open = true;
    while (sdl().PollEvent(&e)) {
        if (e.type == SDL_QUIT) open = false;
        handleEvent(engine, &e);
    }
    // Without a tilt sensor the left stick (or nothing) stands in for tilting the device.
    if (!m.accel)
        if (Input* in = engine.module<Input>()) m.pads.feedTilt(*in);
    return open;
}

void SdlHost::endFrame(Engine& engine) {
    Impl& m = *impl_;
    if (!m.offscreen) {
        backend_->present(m.drawW, m.drawH);
        const Uint64 swap = sdl().GetPerformanceCounter();
        sdl().GL_SwapWindow(m.window);
        backend_->addPresentSeconds(static_cast<double>(sdl().GetPerformanceCounter() - swap) /
                                    static_cast<double>(sdl().GetPerformanceFrequency()));
        if (!m.vsync) {
            const double freq = static_cast<double>(sdl().GetPerformanceFrequency());
            const double spent = (sdl().GetPerformanceCounter() - m.frameStart) / freq;
            if (spent < 1.0 / 60.0) sdl().Delay(static_cast<Uint32>((1.0 / 60.0 - spent) * 1000));
        }
    }
    const Uint64 now = sdl().GetPerformanceCounter();
    frameTime_ = static_cast<float>((now - m.lastTick) /
                                    static_cast<double>(sdl().GetPerformanceFrequency()));
    frameTime_ = std::clamp(frameTime_, 0.0005f, 0.25f);
    m.lastTick = now;
}

std::string SdlHost::writeScreenshot(const std::string& path) {
    std::vector<uint8_t> rgba;
    int w = 0, h = 0;
    if (!backend_->readPixels(rgba, w, h)) return path + ": no frame to save";
    if (!stbi_write_png(path.c_str(), w, h, 4, rgba.data(), w * 4))
        return path + ": cannot write PNG";
    return "";
}

// What later scenes draw is compiled behind the first picture, or behind the second when the
// first left its scene out: the start-up screen's own world comes first.
void SdlHost::pictureShown(long frame) {
    if (impl_->offscreen || (frame == 0 && backend_->heldSceneBack())) return;
    backend_->warmUp(); // once
}

std::string SdlHost::failure() const {
    const std::string& e = backend_->failure();
    return e.empty() ? "" : "OpenGL set-up failed: " + e;
}

void SdlHost::setNextFrameSeen(bool seen) {
    if (impl_->offscreen) backend_->setDrawing(seen);
}

void SdlHost::finish(Engine& engine, const AppOptions& options) {
    if (options.screenshot.empty()) return;
    if (auto e = writeScreenshot(options.screenshot); !e.empty())
        Log::error(e);
    else
        Log::info("screenshot written to " + options.screenshot);
}

} // namespace platform
