/*
 * Connects the renderer to an engine. Component types are registered under the names given here,
 * then loaders turn a resource name into a texture, sprite or material from the assets folder, and
 * last the render module is added with its back end. The loaders are closures that run after this
 * setup has returned, so they hold copies of the folder path. Each reports failure by a null
 * pointer and a filled error text. Loading a material can load a texture in turn, through the same
 * resources.
 */
#include "platform/render/Install.h"

#include "platform/core/Engine.h"
#include "platform/core/FileRead.h"
#include "platform/core/JsonFile.h"
#include "platform/core/Log.h"
#include "platform/core/TypeInfo.h"
#include "platform/render/Camera.h"
#include "platform/render/Environment.h"
#include "platform/render/FollowCamera.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/RenderModule.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/TextMesh.h"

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
}

// Pictures, sprites and materials found by name in the assets folder.
void registerLoaders(Engine& engine) {
    const std::string dir = engine.assetsDir();
    Resources& res = engine.resources();
    // Tries .png before .jpg, so a picture present in both forms is taken from the .png. With sub
    // "textures" and name "brick" it tests dir/textures/brick.png, then brick.jpg. An empty path
    // means neither exists.
    auto findPicture = [dir](const std::string& sub, const std::string& name) {
        for (const char* ext : {".png", ".jpg"}) {
            const std::string p = dir + "/" + sub + "/" + name + ext;
            if (pathPresent(p)) return p;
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
        // A 64 by 32 picture gives a sprite of size {64, 32}. The size is read before the texture
        // pointer is moved into the sprite, after which tex is null.
        s->size = {static_cast<float>(tex->width()), static_cast<float>(tex->height())};
        s->texture = std::move(tex);
        return s;
    });
    // The material loader needs the resources to find a material's texture by name. It holds a
    // pointer to them, so they must stay where they are for as long as it can run.
    Resources* resPtr = &res;
    res.registerLoader<Material>([dir, resPtr](const std::string& name, std::string& error) {
        const std::string p = dir + "/materials/" + name + ".json";
        if (!pathPresent(p)) {
            error = "no material named '" + name + "' (assets/materials)";
            return std::shared_ptr<Material>();
        }
        Json j;
        // The assignment also clears an older error text when the file reads well.
        if (error = readJsonFile(p, j); !error.empty()) return std::shared_ptr<Material>();
        auto m = std::make_shared<Material>();
        // No load context exists here, so null is passed and readMaterial makes do without one.
        // Its message starts with the faulty key, and the file's path goes in front of that.
        if (auto e = readMaterial(*m, j, nullptr, resPtr); !e.empty()) {
            error = p + ": " + e;
            return std::shared_ptr<Material>();
        }
        return m;
    });
}

} // namespace

RenderModule& installRender(Engine& engine, std::shared_ptr<RenderBackend> backend) {
    registerTypes(engine.types());
    registerLoaders(engine);
    return engine.addModule<RenderModule>(std::move(backend), engine.assetsDir());
}

} // namespace platform
