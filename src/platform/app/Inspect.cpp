#include "platform/app/Inspect.h"

#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"
#include "platform/core/TypeInfo.h"
#include "platform/ui/ScreenRect.h"
#include "platform/ui/Text.h"

#include <cmath>

namespace platform {

namespace {

// By path, else an active object by name, else any object by name: a panel that is hidden
// still answers (with "active": false).
SceneObject* lookUp(Engine& engine, const std::string& path) {
    if (SceneObject* o = engine.findPath(path)) return o;
    if (SceneObject* o = engine.find(path)) return o;
    for (const auto& o : engine.objects())
        if (o && !o->destroyRequested() && o->name() == path) return o.get();
    return nullptr;
}

double pixels(float v) {
    return std::round(static_cast<double>(v) * 100) / 100; // a hundredth of a pixel is plenty
}

void collectTexts(SceneObject& o, nlohmann::json& out) {
    if (auto* t = o.getComponent<Text>()) out.push_back(t->text);
    for (Node* child : o.node().children())
        if (child->object()) collectTexts(*child->object(), out);
}

} // namespace

nlohmann::json inspectObject(Engine& engine, const std::string& path) {
    nlohmann::json out;
    out["path"] = path;
    SceneObject* o = lookUp(engine, path);
    if (!o) {
        out["error"] = "no object at this path";
        return out;
    }
    const Vec3 p = o->node().position();
    const Vec3 r = o->node().eulerAngles();
    out["active"] = o->activeInHierarchy();
    out["position"] = {p.x, p.y, p.z};
    out["rotation"] = {r.x, r.y, r.z};
    if (auto* rt = o->getComponent<ScreenRect>()) {
        // On-screen elements: where they are in pixels (x, y, width, height from the top left)
        // and every text on them, their own and their children's, in hierarchy order.
        const Rect s = rt->screenRect();
        out["screenRect"] = {pixels(s.x), pixels(s.y), pixels(s.width), pixels(s.height)};
        nlohmann::json texts = nlohmann::json::array();
        collectTexts(*o, texts);
        out["texts"] = texts;
    }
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
