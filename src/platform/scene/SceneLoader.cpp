/*
 * Turns scene and prefab JSON into SceneObjects in the caller's flat, owning vector. buildScene
 * and buildPrefab each make a Builder, which walks the tree depth first, makes an object before
 * its components and children, and queues references by path. Only when the tree is complete does
 * resolve() look those paths up, so a reference may point at an object built later. A LoadError or
 * std::exception ends at those two entry points, which empty the vector and return the message; an
 * empty string means success. The file functions at the end find and parse prefab files.
 */
#include "platform/scene/SceneLoader.h"

#include "platform/core/Engine.h"
#include "platform/core/JsonFile.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/TypeInfo.h"

#include <cmath>
#include <filesystem>

namespace platform {
namespace {

using Json = nlohmann::json;

// Not derived from std::exception, so the entry points catch it separately: its message already
// names the file and is returned as it is, while other exceptions get the file name put in front.
struct LoadError {
    std::string message;
};

// One reference waiting for resolve(). `scope` and `where` are copied when the field is read,
// because the Builder has moved on to other objects by the time the path is looked up.
struct PendingRef {
    std::string path;
    SceneObject* scope; // prefab root the path is relative to; null: the scene roots
    LoadContext::Assign assign;
    std::string where;
};

// A scene's own objects are at depth 0 and each prefab inside another adds one, so 16 can nest and
// the 17th fails. A prefab that contains itself stops here, or at kMaxObjectDepth if that comes
// first.
constexpr int kMaxPrefabDepth = 16;
// Deeper trees are data gone wrong, not scenery; each level costs stack while building.
constexpr int kMaxObjectDepth = 64;
// A place 100 km out is no place in a level (the largest is a few hundred metres across), and
// there a float's step is a centimetre: the physics shakes and the camera jitters.
constexpr float kMaxCoordinate = 1e5f;

// Builds a tree of objects; every error is thrown as LoadError and caught at the boundary.
class Builder : public LoadContext {
public:
    Builder(Engine& engine, std::vector<std::unique_ptr<SceneObject>>& out)
        : engine_(engine), out_(out) {}

    Engine& engine() override { return engine_; }
    void deferReference(const std::string& path, Assign assign) override {
        pending_.push_back({path, scope_, std::move(assign), where_});
    }
    std::string where() const override { return where_; }

    // Builds one object and its subtree; `depth` counts prefabs entered, not tree levels. The
    // prefab or new object comes first and the keys written here are applied on top, so they win
    // over the prefab's own values. A throw skips the reset of scope_ and level_ at the end, which
    // does no harm because the whole build is given up.
    SceneObject* buildObject(const Json& j, SceneObject* parent, const std::string& file,
                             int depth) {
        // Worked out before any check because fail() puts the path in its message; a missing or
        // non-text name is empty here.
        const std::string name = j.is_object() && j.contains("name") && j["name"].is_string()
                                     ? j["name"].get<std::string>()
                                     : std::string();
        const std::string path = parent ? parent->path() + "/" + name : name;
        auto fail = [&](const std::string& what) {
            throw LoadError{file + ": object '" + path + "': " + what};
        };
        if (!j.is_object()) fail("an object must be a JSON object");
        // An object with a 'prefab' key takes two levels, its own and that of the prefab's root,
        // though only one SceneObject comes of it.
        if (++level_ > kMaxObjectDepth)
            fail("objects nested deeper than " + std::to_string(kMaxObjectDepth) + " levels");

        SceneObject* obj = nullptr;
        SceneObject* savedScope = scope_;
        if (j.contains("prefab")) {
            if (!j["prefab"].is_string()) fail("'prefab' must be a name");
            if (depth >= kMaxPrefabDepth) fail("prefabs nested too deeply (a cycle?)");
            const std::string prefabName = j["prefab"].get<std::string>();
            std::string why;
            bool first = false;
            auto prefab = engine_.resources().tryLoad<Prefab>(prefabName, why, first);
            if (!prefab) fail("prefab '" + prefabName + "': " + why);
            // A fault inside the prefab is this file's error too: say both.
            try {
                // On return scope_ is the outer one again, so references written beside 'prefab'
                // are looked up from the outer scope, not from this prefab's root.
                obj = instantiatePrefab(*prefab, parent, depth + 1);
            } catch (const LoadError& e) {
                fail("prefab '" + prefabName + "': " + e.message);
            }
        } else {
            obj = makeObject(name.empty() ? "Object" : name, parent);
        }

        static const char* known[] = {"name",     "tag",      "layer",     "active",
                                      "position", "rotation", "scale",     "components",
                                      "children", "prefab",   "overrides", "survive"};
        for (auto& [key, value] : j.items()) {
            bool ok = false;
            for (const char* k : known)
                ok = ok || key == k;
            if (!ok) fail("unknown key '" + key + "'");
        }
        // An absent key calls no setter, so a prefab instance keeps the name, tag, layer, flags
        // and transform its prefab gave it.
        if (j.contains("name")) {
            if (!j["name"].is_string()) fail("'name' must be a text");
            obj->setName(name);
        }
        if (j.contains("tag")) {
            if (!j["tag"].is_string()) fail("'tag' must be a text");
            obj->setTag(j["tag"].get<std::string>());
        }
        if (j.contains("layer")) {
            const Json& l = j["layer"];
            // Stays -1 for a fraction, a boolean or a number out of range, and so fails below. The
            // range is checked in 64 bits before narrowing: 4294967296 is refused, not cut down to
            // layer 0.
            int n = -1;
            if (l.is_string()) n = engine_.layers().numberOf(l.get<std::string>());
            if (l.is_number_integer() && l.get<int64_t>() >= 0 && l.get<int64_t>() < Layers::kCount)
                n = static_cast<int>(l.get<int64_t>());
            if (n < 0 || n >= Layers::kCount) fail("unknown layer " + l.dump());
            obj->setLayer(n);
        }
        if (j.contains("active")) {
            if (!j["active"].is_boolean()) fail("'active' must be true or false");
            obj->setActive(j["active"].get<bool>());
        }
        if (j.contains("survive")) {
            if (!j["survive"].is_boolean()) fail("'survive' must be true or false");
            obj->setSurvives(j["survive"].get<bool>());
        }
        float f[3];
        if (j.contains("position")) {
            if (auto e = readFloats(j["position"], f, 3); !e.empty()) fail("position: " + e);
            // The limit is on each local coordinate, either sign: 100000 passes, 100001 does not.
            for (float c : f)
                if (std::fabs(c) > kMaxCoordinate)
                    fail("position: " + std::to_string(c) + " is beyond ±" +
                         std::to_string(static_cast<int>(kMaxCoordinate)) + " m");
            obj->node().setLocalPosition({f[0], f[1], f[2]});
        }
        if (j.contains("rotation")) {
            if (auto e = readFloats(j["rotation"], f, 3); !e.empty()) fail("rotation: " + e);
            obj->node().setLocalEulerAngles({f[0], f[1], f[2]});
        }
        if (j.contains("scale")) {
            if (auto e = readFloats(j["scale"], f, 3); !e.empty()) fail("scale: " + e);
            obj->node().setLocalScale({f[0], f[1], f[2]});
        }
        if (j.contains("components")) {
            if (!j["components"].is_array()) fail("'components' must be an array");
            for (const Json& cj : j["components"])
                addComponent(*obj, cj, file);
        }
        // Runs once the whole prefab exists, so the paths have objects to find, and before
        // 'children', so objects added beside the prefab cannot be named in an override.
        if (j.contains("overrides")) {
            if (!j.contains("prefab")) fail("'overrides' only goes with 'prefab'");
            applyOverrides(*obj, j["overrides"], file);
        }
        if (j.contains("children")) {
            if (!j["children"].is_array()) fail("'children' must be an array");
            for (const Json& cj : j["children"])
                buildObject(cj, obj, file, depth);
        }
        scope_ = savedScope;
        --level_;
        return obj;
    }

    // Builds the prefab's root and everything under it with scope_ pointing at that root, then
    // gives the caller its own scope back. Each instance has its own scope, so two copies of one
    // prefab keep their references apart.
    SceneObject* instantiatePrefab(const Prefab& prefab, SceneObject* parent, int depth) {
        SceneObject* savedScope = scope_;
        // Paths inside a prefab are relative to its root; mark that before building it.
        scope_ = nullptr;
        // makeObject takes the next object it makes as the root. Setting scope_ after buildObject
        // returned would be too late: the components in the prefab have queued their references by
        // then.
        prefabRootPending_ = true;
        SceneObject* root = buildObject(prefab.root, parent, prefab.file, depth);
        scope_ = savedScope;
        return root;
    }

    void addComponent(SceneObject& obj, const Json& cj, const std::string& file) {
        const std::string at = file + ": object '" + obj.path() + "'";
        if (!cj.is_object() || !cj.contains("type") || !cj["type"].is_string())
            throw LoadError{at + ": a component needs {\"type\": name, fields...}"};
        const std::string typeName = cj["type"].get<std::string>();
        const TypeInfoBase* type = engine_.types().find(typeName);
        if (!type) throw LoadError{at + ": unknown component type '" + typeName + "'"};
        Component* c = obj.addComponent(*type);
        readFields(*c, *type, cj, at + ": component '" + typeName + "'", true);
    }

    // Serves component entries and overrides alike. `skipType` is true for a component entry,
    // where "type" names the component; in an override that key is looked up as a field like the
    // others.
    void readFields(Component& c, const TypeInfoBase& type, const Json& fields,
                    const std::string& at, bool skipType) {
        if (!fields.is_object()) throw LoadError{at + ": fields must be a JSON object"};
        for (auto& [key, value] : fields.items()) {
            if (skipType && key == "type") continue;
            if (key == "enabled") {
                if (!value.is_boolean()) throw LoadError{at + ": 'enabled' must be true or false"};
                if (auto* b = dynamic_cast<Behaviour*>(&c)) {
                    // Not live yet: no callbacks run.
                    b->setEnabled(value.get<bool>());
                    continue;
                }
                throw LoadError{at + ": this component cannot be disabled"};
            }
            const FieldInfo* f = type.field(key);
            if (!f) throw LoadError{at + ": unknown field '" + key + "'"};
            // Set before the read, since deferReference() copies it into the queue and a reference
            // that fails in resolve() can then still name its file, object and field.
            where_ = at + ": field '" + key + "'";
            if (auto e = f->read(c, value, *this); !e.empty()) throw LoadError{where_ + ": " + e};
        }
    }

    // {"Child/Path#Type": {field: value}}: paths relative to the prefab root, "" for the root.
    void applyOverrides(SceneObject& root, const Json& ov, const std::string& file) {
        const std::string at = file + ": object '" + root.path() + "': overrides";
        if (!ov.is_object()) throw LoadError{at + " must be a JSON object"};
        for (auto& [key, fields] : ov.items()) {
            // Splits at the first '#': "Arm/Hand#TextMesh" gives the path "Arm/Hand" and the type
            // "TextMesh", and "#TextMesh" means the root itself.
            const size_t hash = key.find('#');
            if (hash == std::string::npos) throw LoadError{at + ": key '" + key + "' needs #Type"};
            const std::string path = key.substr(0, hash), typeName = key.substr(hash + 1);
            Node* n = path.empty() ? &root.node() : root.node().find(path);
            if (!n) throw LoadError{at + ": no object '" + path + "' in the prefab"};
            Component* c = n->object()->getComponentByTypeName(typeName);
            if (!c) throw LoadError{at + ": '" + path + "' has no component '" + typeName + "'"};
            readFields(*c, *c->type(), fields, at + " '" + key + "'", false);
        }
    }

    // Call once, after the last buildObject. References are assigned in the order they were
    // queued, so one from an override is assigned after the prefab's own for the same field; the
    // earlier one must still find its target or the load fails.
    void resolve() {
        for (auto& p : pending_) {
            // The '#Type' part is optional here, unlike in override keys: without it the whole
            // text is the path and assign gets an empty type name.
            const size_t hash = p.path.find('#');
            const std::string path = p.path.substr(0, hash);
            const std::string typeName = hash == std::string::npos ? "" : p.path.substr(hash + 1);
            SceneObject* target = nullptr;
            if (p.scope) {
                Node* n =
                    path.empty() || path == "." ? &p.scope->node() : p.scope->node().find(path);
                target = n ? n->object() : nullptr;
            } else {
                target = findFromRoots(path);
            }
            if (!target) throw LoadError{p.where + ": no object at '" + p.path + "'"};
            if (auto e = p.assign(*target, typeName); !e.empty())
                throw LoadError{p.where + ": " + e};
        }
    }

    // Looks a path up from the top of the scene: for "Level/Door" it finds a root named "Level"
    // and searches for "Door" under it. If that root has no such child, the next root of the same
    // name is tried. Null when nothing matches.
    SceneObject* findFromRoots(const std::string& path) const {
        const size_t slash = path.find('/');
        const std::string head = path.substr(0, slash);
        for (auto& o : out_) {
            // out_ holds children as well as roots, so anything with a parent is passed over.
            if (o->parent() || o->name() != head) continue;
            if (slash == std::string::npos) return o.get();
            if (Node* n = o->node().find(path.substr(slash + 1))) return n->object();
        }
        return nullptr;
    }

private:
    // Puts the new object in out_, which owns it, and returns a plain pointer. That pointer stays
    // good when the vector grows, since only the unique_ptr moves.
    SceneObject* makeObject(const std::string& name, SceneObject* parent) {
        auto o = std::make_unique<SceneObject>(engine_, name);
        SceneObject* raw = o.get();
        if (parent) raw->node().setParent(&parent->node(), false);
        out_.push_back(std::move(o));
        if (prefabRootPending_) {
            scope_ = raw;
            prefabRootPending_ = false;
        }
        return raw;
    }

    Engine& engine_;
    std::vector<std::unique_ptr<SceneObject>>& out_;
    std::vector<PendingRef> pending_;
    // The prefab root that newly queued references are relative to, or null for the scene roots.
    SceneObject* scope_ = nullptr;
    bool prefabRootPending_ = false;
    int level_ = 0; // objects (scene and prefab alike) above the one being built
    std::string where_;
};

} // namespace

// All or nothing: `out` is emptied first and again on an error, so a half-built scene never
// reaches the caller.
std::string SceneLoader::buildScene(const Json& doc, const std::string& file,
                                    std::vector<std::unique_ptr<SceneObject>>& out) {
    out.clear();
    try {
        if (!doc.is_object() || !doc.contains("objects") || !doc["objects"].is_array())
            throw LoadError{file + ": a scene is {\"objects\": [...]}"};
        // "settings" is accepted but not read here; another key is an error.
        for (auto& [key, value] : doc.items())
            if (key != "objects" && key != "settings")
                throw LoadError{file + ": unknown key '" + key + "'"};
        Builder b(engine_, out);
        for (const Json& o : doc["objects"])
            b.buildObject(o, nullptr, file, 0);
        b.resolve();
    } catch (const LoadError& e) {
        out.clear();
        return e.message;
    } catch (const std::exception& e) {
        out.clear();
        return file + ": " + e.what();
    }
    return "";
}

// The same contract as buildScene, for a single prefab with no parent. Going through
// instantiatePrefab makes its references relative to its own root.
std::string SceneLoader::buildPrefab(const Prefab& prefab,
                                     std::vector<std::unique_ptr<SceneObject>>& out) {
    out.clear();
    try {
        Builder b(engine_, out);
        b.instantiatePrefab(prefab, nullptr, 0);
        b.resolve();
    } catch (const LoadError& e) {
        out.clear();
        return e.message;
    } catch (const std::exception& e) {
        out.clear();
        return prefab.file + ": " + e.what();
    }
    return "";
}

// Returns null with `error` set when the file is not found or cannot be read. The prefab's name is
// kept as it was asked for, while `file` has the spelling on disk.
std::shared_ptr<Prefab> SceneLoader::readPrefab(const std::string& dir, const std::string& name,
                                                std::string& error) {
    const std::string file = findFileNoCase(dir, name);
    if (file.empty()) {
        error = "no file " + dir + "/" + name + ".json";
        return nullptr;
    }
    auto p = std::make_shared<Prefab>();
    p->name = name;
    p->file = file;
    error = readJsonFile(file, p->root);
    return error.empty() ? p : nullptr;
}

std::string SceneLoader::readJsonFile(const std::string& path, Json& out) {
    // The namespace must be written out: the bare name would find this member and call itself for
    // ever.
    return platform::readJsonFile(path, out);
}

// Compares lower-cased names, so "Crate" finds "crate.json" even where the file system minds case.
// Only `dir` itself is searched, not its subfolders; empty when there is no match.
std::string SceneLoader::findFileNoCase(const std::string& dir, const std::string& name) {
    namespace fs = std::filesystem;
    const std::string want = Resources::lower(name + ".json");
    // With an error code given, a folder that cannot be opened yields an empty listing instead of
    // an exception, and so counts as not found.
    std::error_code ec;
    for (auto& entry : fs::directory_iterator(dir, ec)) {
        if (Resources::lower(entry.path().filename().string()) == want)
            return entry.path().string();
    }
    return "";
}

} // namespace platform
