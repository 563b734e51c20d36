#include "platform/app/ListTypes.h"

#include "platform/core/Component.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"
#include "platform/core/TypeInfo.h"
#include "platform/scene/SceneLoader.h"

#include <charconv>

namespace platform {
namespace {

// A default as a scene file would give it, numbers at float precision ("0.1", not
// "0.10000000149011612").
std::string show(const Json& j) {
    if (j.is_null()) return "none";
    if (j.is_number_float()) {
        char buf[32];
        auto r = std::to_chars(buf, buf + sizeof buf, static_cast<float>(j.get<double>()));
        return std::string(buf, r.ptr);
    }
    if (j.is_array()) {
        std::string s = "[";
        for (size_t i = 0; i < j.size(); ++i)
            s += (i ? ", " : "") + show(j[i]);
        return s + "]";
    }
    if (j.is_object()) {
        std::string s = "{";
        bool first = true;
        for (auto& [k, v] : j.items()) {
            s += (first ? "" : ", ") + k + ": " + show(v);
            first = false;
        }
        return s + "}";
    }
    return j.dump();
}

// Markdown table cells hold no bar or line break.
std::string cell(std::string s) {
    std::string out;
    for (char c : s) {
        if (c == '|')
            out += "\\|";
        else if (c == '\n')
            out += ' ';
        else
            out += c;
    }
    return out;
}

} // namespace

// A component of this type on an object of its own, built as a scene file would build it but
// never made live: no callback runs. Null when the type cannot stand alone.
Component* probe(Engine& engine, const TypeInfoBase& t,
                 std::vector<std::unique_ptr<SceneObject>>& keep) {
    const Json doc = {{"objects", {{{"name", "Probe"}, {"components", {{{"type", t.name()}}}}}}}};
    if (!SceneLoader(engine).buildScene(doc, "<list-types>", keep).empty() || keep.empty())
        return nullptr;
    return keep.front()->getComponentByTypeName(t.name());
}

std::string listTypes(Engine& engine) {
    std::string out;
    for (const TypeInfoBase* t : engine.types().all()) {
        out += "## " + t->name() + "\n\n";
        std::vector<std::unique_ptr<SceneObject>> keep;
        Component* fresh = probe(engine, *t, keep);
        if (t->fields().empty()) {
            out += "No scene fields.\n";
        } else {
            out += "| field | kind | default |\n|---|---|---|\n";
            for (const FieldInfo& f : t->fields())
                out += "| `" + f.name + "` | " + cell(f.kind) + " | " +
                       (fresh ? "`" + cell(show(f.write(*fresh))) + "`" : "") + " |\n";
        }
        if (!t->methods().empty()) {
            out += "\nNamed methods:";
            for (size_t i = 0; i < t->methods().size(); ++i)
                out += std::string(i ? ", " : " ") + "`" + t->methods()[i].name + "`";
            out += "\n";
        }
        out += "\n";
    }
    return out;
}

} // namespace platform
