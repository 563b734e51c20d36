#pragma once

#include "platform/core/FieldCodec.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

namespace platform {

class Component;

struct FieldInfo {
    std::string name;
    std::function<std::string(Component&, const Json&, LoadContext&)> read;
    std::function<Json(const Component&)> write;
    std::string kind; // what a scene file gives, as --list-types shows it
};

struct MethodInfo {
    std::string name;
    std::function<void(Component&)> call;
};

// A field or method registered under its member's own name, spelt once, so that the two cannot
// drift apart: t.CC_FIELD(GameManager, ColdLevel) is t.field("ColdLevel", &GameManager::ColdLevel).
// A scene name that is not the member's ("imageType" for Image::type) keeps the long form.
#define CC_FIELD(Type, member) field(#member, &Type::member)
#define CC_METHOD(Type, member) method(#member, &Type::member)

// One table per component type: its scene fields and its named methods.
class TypeInfoBase {
public:
    virtual ~TypeInfoBase() = default;
    const std::string& name() const { return name_; }
    std::type_index cppType() const { return cppType_; }
    const std::vector<FieldInfo>& fields() const { return fields_; }
    const std::vector<MethodInfo>& methods() const { return methods_; }
    const FieldInfo* field(const std::string& name) const;
    const MethodInfo* method(const std::string& name) const;
    uint32_t callbacks() const { return callbacks_; }
    virtual std::unique_ptr<Component> create() const = 0;

protected:
    TypeInfoBase(std::string name, std::type_index t, uint32_t cb)
        : name_(std::move(name)), cppType_(t), callbacks_(cb) {}
    std::string name_;
    std::type_index cppType_;
    uint32_t callbacks_;
    std::vector<FieldInfo> fields_;
    std::vector<MethodInfo> methods_;
};

template <class T> class TypeInfo : public TypeInfoBase {
public:
    explicit TypeInfo(std::string name)
        : TypeInfoBase(std::move(name), typeid(T), callbackMask<T>()) {}

    std::unique_ptr<Component> create() const override { return std::make_unique<T>(); }

    template <class C, class V> TypeInfo& field(const std::string& name, V C::*member) {
        static_assert(std::is_base_of_v<C, T>);
        fields_.push_back({name,
                           [member](Component& c, const Json& j, LoadContext& ctx) {
                               return FieldCodec<V>::read(static_cast<T&>(c).*member, j, ctx);
                           },
                           [member](const Component& c) {
                               return FieldCodec<V>::write(static_cast<const T&>(c).*member);
                           },
                           fieldKind<V>()});
        return *this;
    }
    // A field behind a getter and setter (a property that does more than store).
    template <class V>
    TypeInfo& property(const std::string& name, std::function<V(const T&)> get,
                       std::function<void(T&, V)> set) {
        fields_.push_back({name,
                           [set](Component& c, const Json& j, LoadContext& ctx) {
                               V v{};
                               auto e = FieldCodec<V>::read(v, j, ctx);
                               if (e.empty()) set(static_cast<T&>(c), v);
                               return e;
                           },
                           [get](const Component& c) {
                               return FieldCodec<V>::write(get(static_cast<const T&>(c)));
                           },
                           fieldKind<V>()});
        return *this;
    }
    template <class C> TypeInfo& method(const std::string& name, void (C::*fn)()) {
        static_assert(std::is_base_of_v<C, T>);
        methods_.push_back({name, [fn](Component& c) { (static_cast<T&>(c).*fn)(); }});
        return *this;
    }
};

// Every component type the scenes may name. Types are registered explicitly per subsystem.
class TypeRegistry {
public:
    // Registers T under `name`; T::describe(TypeInfo<T>&) fills the table when T has one.
    template <class T> TypeInfo<T>& add(const std::string& name) {
        auto info = std::make_unique<TypeInfo<T>>(name);
        TypeInfo<T>& ref = *info;
        if constexpr (requires(TypeInfo<T> & t) { T::describe(t); }) T::describe(ref);
        insert(std::move(info));
        return ref;
    }
    const TypeInfoBase* find(const std::string& name) const;
    const TypeInfoBase* find(std::type_index t) const;
    std::vector<const TypeInfoBase*> all() const;

private:
    void insert(std::unique_ptr<TypeInfoBase> info);
    std::map<std::string, std::unique_ptr<TypeInfoBase>> byName_;
    std::map<std::type_index, const TypeInfoBase*> byType_;
};

} // namespace platform
