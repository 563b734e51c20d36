#include "platform/scene/SceneManager.h"

#include "platform/core/Engine.h"
#include "platform/core/JsonFile.h"
#include "platform/core/Log.h"
#include "platform/core/Node.h"
#include "platform/core/SceneObject.h"
#include "platform/scene/SceneLoader.h"

#include <chrono>
#include <cstdio>

namespace platform {
namespace {

// A scene is a file of the scenes folder: a name that climbs out of it ("../x") or holds a
// line break (a forged log line) is not one.
bool plainName(const std::string& name) {
    if (name == "." || name == "..") return false;
    for (char c : name)
        if (c == '/' || c == '\\' || static_cast<unsigned char>(c) < 0x20 || c == 0x7f)
            return false;
    return true;
}

} // namespace

SceneManager& SceneManager::of(Engine& engine) {
    if (auto* scenes = engine.module<SceneManager>()) return *scenes;
    Log::error("engine set up without the scene library (installScenes)");
    std::fprintf(stderr, "engine set up without the scene library (installScenes)\n");
    std::abort();
}

std::string SceneManager::loadList(const std::string& path) {
    nlohmann::json j;
    if (auto e = SceneLoader::readJsonFile(path, j); !e.empty()) return e;
    return loadList(j, path);
}

std::string SceneManager::loadList(const nlohmann::json& j, const std::string& path) {
    if (!j.is_object() || !j.contains("scenes") || !j["scenes"].is_array())
        return path + ": a scene list is {\"scenes\": [names...]}";
    std::vector<std::string> names;
    for (size_t i = 0; i < j["scenes"].size(); ++i) {
        const auto& n = j["scenes"][i];
        if (!n.is_string() || n.get<std::string>().empty())
            return path + ": scenes[" + std::to_string(i) + "] must be a name";
        if (!plainName(n.get<std::string>()))
            return path + ": scenes[" + std::to_string(i) +
                   "] must name a file of the scenes folder (no folders, no control characters)";
        names.push_back(n.get<std::string>());
    }
    list_ = std::move(names);
    return "";
}

int SceneManager::indexOf(const std::string& name) const {
    const std::string want = Resources::lower(name);
    for (size_t i = 0; i < list_.size(); ++i)
        if (Resources::lower(list_[i]) == want) return static_cast<int>(i);
    return -1;
}

bool SceneManager::loadScene(const std::string& name) {
    const int i = indexOf(name);
    if (i < 0) {
        Log::error("scene '" + name + "' is not in the scene list");
        return false;
    }
    pending_ = Pending{list_[static_cast<size_t>(i)], std::nullopt};
    return true;
}

bool SceneManager::loadScene(int index) {
    if (index < 0 || index >= static_cast<int>(list_.size())) {
        Log::error("scene list has no position " + std::to_string(index));
        return false;
    }
    pending_ = Pending{list_[static_cast<size_t>(index)], std::nullopt};
    return true;
}

std::string SceneManager::sceneFile(const std::string& name) const {
    return engine_.assetsDir() + "/scenes/" + name + ".json";
}

void SceneManager::prefetch(const std::string& name) {
    const int i = indexOf(name);
    if (i < 0) return; // loadScene will say so
    prefetchedName_ = list_[static_cast<size_t>(i)];
    prefetched_ = std::async(std::launch::async, [file = sceneFile(prefetchedName_)] {
        Read r;
        r.error = SceneLoader::readJsonFile(file, r.doc);
        return r;
    });
}

void SceneManager::loadSceneFromJson(nlohmann::json doc, const std::string& name) {
    pending_ = Pending{name, std::move(doc)};
}

bool SceneManager::applyPending() {
    if (!pending_) return true;
    Pending p = std::move(*pending_);
    pending_.reset();
    const auto began = std::chrono::steady_clock::now();

    std::string file = "<" + p.name + ">";
    nlohmann::json doc;
    if (p.doc) {
        doc = std::move(*p.doc);
    } else {
        file = sceneFile(p.name);
        std::string e;
        if (prefetched_.valid() && prefetchedName_ == p.name) {
            Read r = prefetched_.get();
            e = std::move(r.error);
            doc = std::move(r.doc);
        } else {
            e = SceneLoader::readJsonFile(file, doc);
        }
        if (!e.empty()) {
            Log::error("cannot load scene '" + p.name + "': " + e);
            return false;
        }
    }
    // Build first: a broken scene must leave the current one untouched.
    std::vector<std::unique_ptr<SceneObject>> built;
    SceneLoader loader(engine_);
    if (auto e = loader.buildScene(doc, file, built); !e.empty()) {
        Log::error("cannot load scene '" + p.name + "': " + e);
        return false;
    }
    for (auto& m : engine_.modules())
        m->sceneWillUnload(engine_);
    std::vector<SceneObject*> leaving;
    for (SceneObject* root : engine_.rootObjects())
        if (!root->survives()) leaving.push_back(root);
    engine_.destroyNow(leaving);
    active_ = p.name;
    if (doc.contains("settings") && doc["settings"].is_object()) {
        const auto& s = doc["settings"];
        if (s.contains("fixedDeltaTime")) {
            // setFixedDeltaTime refuses (and logs) a step outside its range.
            if (const auto step = floatOf(s["fixedDeltaTime"]))
                engine_.setFixedDeltaTime(*step);
            else
                Log::error(file + ": settings.fixedDeltaTime must be a number of seconds");
        }
    }
    for (auto& o : built)
        for (auto& c : o->components())
            if (c->callbacks() & kCbSceneLoad) c->onSceneLoad();
    engine_.adopt(std::move(built));
    for (auto& m : engine_.modules())
        m->sceneLoaded(engine_);
    // One line per switch, with the time from reading the file to the new objects being live.
    const double ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - began).count();
    char took[32];
    std::snprintf(took, sizeof took, "%.1f ms", ms);
    Log::info("scene '" + active_ + "' loaded in " + took);
    return true;
}

SceneObject* SceneManager::instantiate(const std::string& prefab, Vec3 position, Quat rotation,
                                       SceneObject* parent) {
    auto p = engine_.resources().load<Prefab>(prefab);
    if (!p) return nullptr;
    return instantiate(*p, position, rotation, parent);
}

SceneObject* SceneManager::instantiate(const Prefab& prefab, Vec3 position, Quat rotation,
                                       SceneObject* parent) {
    std::vector<std::unique_ptr<SceneObject>> built;
    SceneLoader loader(engine_);
    if (auto err = loader.buildPrefab(prefab, built); !err.empty()) {
        Log::error(err);
        return nullptr;
    }
    SceneObject* root = built.front().get();
    if (parent) root->node().setParent(&parent->node(), false);
    root->node().setPositionAndRotation(position, rotation);
    engine_.adopt(std::move(built));
    return root;
}

} // namespace platform
