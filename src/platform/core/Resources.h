#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <typeindex>

namespace platform {

// Loadable resources (prefabs, clips, sprites, ...) found by name without regard to case. Each
// subsystem registers a loader for its kind; a loaded resource is cached.
class Resources {
public:
    template <class T>
    using Loader = std::function<std::shared_ptr<T>(const std::string& name, std::string& error)>;

    template <class T> void registerLoader(Loader<T> loader) {
        loaders_[typeid(T)] = [loader](const std::string& name, std::string& error) {
            return std::static_pointer_cast<void>(loader(name, error));
        };
    }
    // Makes a resource available by name (synthesised clips, sprites made in code).
    template <class T> void add(const std::string& name, std::shared_ptr<T> resource) {
        cache_[{typeid(T), lower(name)}] = std::move(resource);
    }
    // Null, with one error logged per name, when no loader knows it.
    template <class T> std::shared_ptr<T> load(const std::string& name) {
        std::string error;
        bool first = false;
        auto p = std::static_pointer_cast<T>(loadErased(typeid(T), name, error, first));
        if (first) logFailure(name, error);
        return p;
    }
    // As load(), for a caller that says where the name came from: on failure `error` tells
    // why (the same text every time) and `first` is true the first time, so that the caller
    // logs it once with its own place in front.
    template <class T>
    std::shared_ptr<T> tryLoad(const std::string& name, std::string& error, bool& first) {
        return std::static_pointer_cast<T>(loadErased(typeid(T), name, error, first));
    }
    template <class T> bool has(const std::string& name) const {
        return cache_.count({typeid(T), lower(name)}) != 0;
    }
    void clearCache() { cache_.clear(); }
    static std::string lower(const std::string& s);

private:
    std::shared_ptr<void> loadErased(std::type_index type, const std::string& name,
                                     std::string& error, bool& first);
    static void logFailure(const std::string& name, const std::string& error);
    using ErasedLoader = std::function<std::shared_ptr<void>(const std::string&, std::string&)>;
    std::map<std::type_index, ErasedLoader> loaders_;
    std::map<std::pair<std::type_index, std::string>, std::shared_ptr<void>> cache_;
    std::map<std::pair<std::type_index, std::string>, std::string> failed_; // name -> why
};

// A scene field naming a resource; it keeps the name even when the resource is missing.
template <class T> class Asset {
public:
    Asset() = default;
    Asset(std::string name, std::shared_ptr<T> p) : name_(std::move(name)), ptr_(std::move(p)) {}
    T* get() const { return ptr_.get(); }
    T* operator->() const { return ptr_.get(); }
    explicit operator bool() const { return ptr_ != nullptr; }
    const std::string& name() const { return name_; }
    const std::shared_ptr<T>& shared() const { return ptr_; }

private:
    std::string name_;
    std::shared_ptr<T> ptr_;
};

} // namespace platform
