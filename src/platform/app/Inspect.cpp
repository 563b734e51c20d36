#include "platform/app/Inspect.h"

#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"
#include "platform/core/TypeInfo.h"

namespace platform {

nlohmann::json inspectObject(Engine& engine, const std::string& path) {
    nlohmann::json out;
    out["path"] = path;
    SceneObject* o = engine.findPath(path);
    if (!o) o = engine.find(path);
    if (!o) {
        out["error"] = "no object at this path";
        return out;
    }
    const Vec3 p = o->node().position();
    const Vec3 r = o->node().eulerAngles();
    out["active"] = o->activeInHierarchy();
    out["position"] = {p.x, p.y, p.z};
    out["rotation"] = {r.x, r.y, r.z};
    nlohmann::json comps = nlohmann::json::object();
    for (auto& c : o->components()) {
        if (!c->type()) continue;
        nlohmann::json fields = nlohmann::json::object();
        if (auto* b = dynamic_cast<Behaviour*>(c.get())) fields["enabled"] = b->enabled();
        for (auto& f : c->type()->fields())
            fields[f.name] = f.write(*c);
        comps[c->type()->name()] = fields;
    }
    out["components"] = comps;
    return out;
}

} // namespace platform
