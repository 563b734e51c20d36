#include "platform/scene/SceneManager.h"

#include "platform/core/Engine.h"
#include "platform/core/FileRead.h"
#include "platform/core/JsonFile.h"
#include "platform/core/Log.h"
#include "platform/core/Node.h"
#include "platform/core/SceneObject.h"
#include "platform/scene/SceneLoader.h"

#include <chrono>
#include <cstdio>
#include <set>
#include <string_view>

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

// The names given as "prefab": "Name" anywhere in a file's text, in the order they come: what
// a scene will ask for, found before its parse ends. A name holding an escape is left to the
// scene's own load.
std::vector<std::string> prefabNamesIn(std::string_view text) {
    std::vector<std::string> names;
    constexpr std::string_view key = "\"prefab\"";
    auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    for (size_t at = text.find(key); at != std::string_view::npos; at = text.find(key, at)) {
        at += key.size();
        while (at < text.size() && blank(text[at]))
            ++at;
        if (at >= text.size() || text[at] != ':') continue;
        ++at;
        while (at < text.size() && blank(text[at]))
            ++at;
        if (at >= text.size() || text[at] != '"') continue;
        const size_t end = text.find_first_of("\"\\", at + 1);
        if (end == std::string_view::npos || text[end] != '"') continue;
        names.emplace_back(text.substr(at + 1, end - at - 1));
        at = end + 1;
    }
    return names;
}

void addPrefabNames(const nlohmann::json& j, std::vector<std::string>& names) {
    if (j.is_object()) {
        for (auto it = j.begin(); it != j.end(); ++it) {
            if (it.key() == "prefab" && it->is_string())
                names.push_back(it->get<std::string>());
            else
                addPrefabNames(*it, names);
        }
    } else if (j.is_array()) {
        for (const auto& e : j)
            addPrefabNames(e, names);
    }
}

// The prefabs `names` lists, and those they name in turn, each parsed once. One that cannot
// be read is left out: the scene's own load then reports it as it always does.
std::vector<std::shared_ptr<Prefab>> readPrefabs(const std::string& dir,
                                                 std::vector<std::string> names) {
    std::vector<std::shared_ptr<Prefab>> read;
    std::set<std::string> seen;
    for (size_t i = 0; i < names.size(); ++i) {
        if (!seen.insert(Resources::lower(names[i])).second) continue;
        std::string error;
        if (auto p = SceneLoader::readPrefab(dir, names[i], error)) {
            addPrefabNames(p->root, names);
            read.push_back(std::move(p));
        }
    }
    return read;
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
    const std::string prefabs = SceneLoader::prefabFolder(engine_.assetsDir());
    prefetched_ = std::async(std::launch::async, [file = sceneFile(prefetchedName_), prefabs] {
        Read r;
        std::string text;
        if (r.error = readWholeFile(file, kMaxJsonFileBytes, text); !r.error.empty()) return r;
        // The prefabs are parsed beside the scene rather than one by one as the build meets
        // them: a fifth of a level's start-up, taken off the thread that builds it.
        auto named = std::async(std::launch::async, readPrefabs, prefabs, prefabNamesIn(text));
        r.error = parseJsonText(text, file, r.doc);
        r.prefabs = named.get();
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
            for (auto& prefab : r.prefabs) // a prefab loaded before stays as it was
                if (const std::string name = prefab->name; !engine_.resources().has<Prefab>(name))
                    engine_.resources().add<Prefab>(name, std::move(prefab));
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
