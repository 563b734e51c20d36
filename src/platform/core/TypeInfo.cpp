/*
 * Holds the look-ups behind the component tables: fields and methods by name within one type, and
 * types by scene name or C++ type in the registry. Searches that find nothing return null.
 */
#include "platform/core/TypeInfo.h"

#include "platform/core/Log.h"

namespace platform {

const FieldInfo* TypeInfoBase::field(const std::string& name) const {
    for (auto& f : fields_)
        if (f.name == name) return &f;
    return nullptr;
}

const MethodInfo* TypeInfoBase::method(const std::string& name) const {
    for (auto& m : methods_)
        if (m.name == name) return &m;
    return nullptr;
}

// byName_ owns the table and byType_ only points at it, so the raw pointer must be taken before
// the move empties info.
void TypeRegistry::insert(std::unique_ptr<TypeInfoBase> info) {
    if (byName_.count(info->name()))
        Log::error("component type '" + info->name() + "' registered twice");
    byType_[info->cppType()] = info.get();
    byName_[info->name()] = std::move(info);
}

const TypeInfoBase* TypeRegistry::find(const std::string& name) const {
    auto it = byName_.find(name);
    return it == byName_.end() ? nullptr : it->second.get();
}

const TypeInfoBase* TypeRegistry::find(std::type_index t) const {
    auto it = byType_.find(t);
    return it == byType_.end() ? nullptr : it->second;
}

std::vector<const TypeInfoBase*> TypeRegistry::all() const {
    std::vector<const TypeInfoBase*> out;
    // The map is ordered, so the result comes sorted by name.
    for (auto& [name, info] : byName_)
        out.push_back(info.get());
    return out;
}

} // namespace platform
