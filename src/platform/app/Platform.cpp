#include "platform/adsdk/Install.h"
#include "platform/analytics/Install.h"
#include "platform/anim/Install.h"
#include "platform/app/CommandLine.h"
#include "platform/app/HeadlessHost.h"
#include "platform/app/Host.h"
#include "platform/app/PhysicsDebugDraw.h"
#include "platform/app/SdlHost.h"
#include "platform/audio/Install.h"
#include "platform/core/Engine.h"
#include "platform/input/Install.h"
#include "platform/physics/Install.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/prefs/Prefs.h"
#include "platform/render/GlBackend.h"
#include "platform/render/Install.h"
#include "platform/render/RenderBackend.h"
#include "platform/render/RenderModule.h"
#include "platform/scene/Install.h"
#include "platform/tween/Install.h"
#include "platform/ui/FpsMeter.h"
#include "platform/ui/Install.h"
#include "platform/ui/UiSprites.h"

#include <future>

namespace platform {

bool drawsNothing(const AppOptions& options) {
    return options.headless && options.screenshot.empty();
}

bool playsNothing(const AppOptions& options) {
    return options.headless && options.audioOut.empty();
}

// `backend` and the host are set together. `error` from the window host is wrapped with what the
// player was trying to do.
std::unique_ptr<Host> makeHost(Engine& engine, const AppOptions& options,
                               std::shared_ptr<RenderBackend>& backend, std::string& error) {
    if (drawsNothing(options)) {
        backend = std::make_shared<NullBackend>();
        return std::make_unique<HeadlessHost>();
    }
    auto sdl = SdlHost::create(engine, options, options.headless, error);
    if (!sdl) {
        // Headless here implies a screenshot was asked for, since a run that draws nothing has
        // already returned above.
        error = options.headless ? "cannot draw offscreen for the screenshot (" + error + ")"
                                 : error + "; there may be no display here: try --headless";
        return nullptr;
    }
    backend = sdl->backend();
    return sdl;
}

std::unique_ptr<Host> installPlatform(Engine& engine, const AppOptions& options,
                                      std::string& error) {
    // An engine made without them gets the scene library and progress kept in memory.
    if (!engine.hasScenes()) installScenes(engine);
    // Set before the modules below are installed, so they find progress in place.
    if (!engine.hasPrefs()) engine.setPrefs(Prefs::open(""));
    // The UI's code-drawn sprites and the sound device need no window: they are made ready
    // while it opens. A run that draws nothing never paints them.
    std::future<void> uiSprites;
    if (!drawsNothing(options)) uiSprites = std::async(std::launch::async, prepareUiSprites);
    AudioModule::Config audio;
    // A recording takes precedence over the sound device, even with a window open. A headless run
    // without one keeps the config's default output.
    if (!options.audioOut.empty()) {
        audio.output = AudioOutput::Loopback;
        audio.recordFile = options.audioOut;
    } else if (!options.headless) {
        audio.output = AudioOutput::Device;
        audio.openedAhead = AudioModule::openDeviceAhead(audio.deviceName);
    }
    std::shared_ptr<RenderBackend> backend;
    auto host = makeHost(engine, options, backend, error);
    // Waits for the sprite thread before either way out, so the work has ended before the UI is
    // installed or a failed start returns. get() also rethrows an exception from that thread.
    if (uiSprites.valid()) uiSprites.get();
    if (!host) return nullptr;
    // Input and presentation first: physics events and sound follow what the frame shows.
    installInput(engine);
    RenderModule& render = installRender(engine, backend);
    // The share comes from the host's tier, which is settled only once the host exists.
    render.setParticleShare(qualityTier(host->quality()).particleShare);
    installUi(engine, render);
    // The debug modules go in after rendering and before physics, and modules run in the order
    // they are added.
    if (options.physicsDebug) engine.addModule<PhysicsDebugDraw>();
    if (options.fps) engine.addModule<FpsMeter>();
    installPhysics(engine).setDebugPrint(options.physicsDebug);
    installAnimation(engine);
    installTweens(engine);
    installAudio(engine, audio);
    installAds(engine, options.ads);
    installAnalytics(engine, options.analyticsOut, options.identity.command);
    return host;
}

} // namespace platform
