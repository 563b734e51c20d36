#include "platform/app/CommandLine.h"
#include "platform/app/HeadlessHost.h"
#include "platform/core/Engine.h"
#include "platform/core/JsonFile.h"
#include "platform/core/Log.h"
#include "platform/core/TypeInfo.h"
#include "platform/input/Input.h"
#include "platform/input/KeyBinding.h"
#include "platform/render/Camera.h"
#include "platform/render/Environment.h"
#include "platform/render/FollowCamera.h"
#include "platform/render/GlBackend.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/PhysicsDebugDraw.h"
#include "platform/render/RenderModule.h"
#include "platform/render/SdlHost.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/TextMesh.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/FpsMeter.h"
#include "platform/ui/GuiModule.h"
#include "platform/ui/GuiShowcase.h"
#include "platform/ui/Image.h"
#include "platform/ui/PointerEvents.h"
#include "platform/ui/ScreenRect.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiModule.h"
#include "platform/ui/UiSprites.h"

#include <filesystem>

namespace platform {

namespace {

void registerTypes(TypeRegistry& t) {
    t.add<MeshRenderer>("MeshRenderer");
    t.add<Light>("Light");
    t.add<Camera>("Camera");
    t.add<FollowCamera>("FollowCamera");
    t.add<Environment>("Environment");
    t.add<ParticleSystem>("ParticleSystem");
    t.add<SpriteRenderer>("SpriteRenderer");
    t.add<TextMesh>("TextMesh");
    t.add<Canvas>("Canvas");
    t.add<ScreenRect>("ScreenRect");
    t.add<Image>("Image");
    t.add<Text>("Text");
    t.add<Button>("Button");
    t.add<KeyBinding>("KeyBinding");
    t.add<PointerEvents>("PointerEvents");
    t.add<GuiShowcase>("GuiShowcase");
}

// Pictures, sprites and materials found by name in the assets folder.
void registerLoaders(Engine& engine) {
    const std::string dir = engine.assetsDir();
    Resources& res = engine.resources();
    auto findPicture = [dir](const std::string& sub, const std::string& name) {
        for (const char* ext : {".png", ".jpg"}) {
            const std::string p = dir + "/" + sub + "/" + name + ext;
            if (std::filesystem::exists(p)) return p;
        }
        return std::string();
    };
    res.registerLoader<Texture>([findPicture](const std::string& name, std::string& error) {
        const std::string p = findPicture("textures", name);
        if (p.empty()) {
            error = "no texture named '" + name + "' (assets/textures)";
            return std::shared_ptr<Texture>();
        }
        return Texture::load(p, error);
    });
    res.registerLoader<Sprite>([findPicture](const std::string& name, std::string& error) {
        const std::string p = findPicture("sprites", name);
        if (p.empty()) {
            error = "no sprite named '" + name + "' (assets/sprites or made in code)";
            return std::shared_ptr<Sprite>();
        }
        auto tex = Texture::load(p, error);
        if (!tex) return std::shared_ptr<Sprite>();
        auto s = std::make_shared<Sprite>();
        s->size = {static_cast<float>(tex->width()), static_cast<float>(tex->height())};
        s->texture = std::move(tex);
        return s;
    });
    Resources* resPtr = &res;
    res.registerLoader<Material>([dir, resPtr](const std::string& name, std::string& error) {
        const std::string p = dir + "/materials/" + name + ".json";
        if (!std::filesystem::exists(p)) {
            error = "no material named '" + name + "' (assets/materials)";
            return std::shared_ptr<Material>();
        }
        Json j;
        if (error = readJsonFile(p, j); !error.empty()) return std::shared_ptr<Material>();
        auto m = std::make_shared<Material>();
        if (auto e = readMaterial(*m, j, nullptr, resPtr); !e.empty()) {
            error = p + ": " + e;
            return std::shared_ptr<Material>();
        }
        return m;
    });
}

} // namespace

std::unique_ptr<Host> installPresentation(Engine& engine, const AppOptions& options,
                                          std::string& error) {
    std::shared_ptr<RenderBackend> backend;
    std::unique_ptr<Host> host;
    if (options.headless && options.screenshot.empty()) {
        backend = std::make_shared<NullBackend>();
        host = std::make_unique<HeadlessHost>();
    } else {
        auto sdl = SdlHost::create(engine, options, options.headless, error);
        if (!sdl) {
            error = options.headless ? "cannot draw offscreen for the screenshot (" + error + ")"
                                     : error + "; there may be no display here: try --headless";
            return nullptr;
        }
        backend = sdl->backend();
        host = std::move(sdl);
    }
    registerTypes(engine.types());
    registerLoaders(engine);
    Input& input = engine.addModule<Input>();
    RenderModule& render = engine.addModule<RenderModule>(backend, engine.assetsDir());
    UiModule& ui = engine.addModule<UiModule>(render);
    GuiModule& gui = engine.addModule<GuiModule>(render);
    if (options.physicsDebug) engine.addModule<PhysicsDebugDraw>();
    if (options.fps) engine.addModule<FpsMeter>();
    registerUiSprites(engine.resources(), render.atlas());
    gui.roundedSprite = engine.resources().load<Sprite>("RoundedRect");
    Engine* e = &engine;
    input.elementCentre = [e, &ui](const std::string& name) { return ui.elementCentre(*e, name); };
    return host;
}

} // namespace platform
