/*
 * Looks a resource up by type and lower-cased name. The cache is asked first, then the remembered
 * failures, and only then the loader registered for the type; its outcome, good or bad, is kept
 * for the next request.
 */
#include "platform/core/Resources.h"

#include "platform/core/Log.h"

#include <cctype>

namespace platform {

std::string Resources::lower(const std::string& s) {
    std::string out = s;
    // The inner cast matters: std::tolower is undefined for a negative char other than EOF.
    for (char& c : out)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

void Resources::logFailure(const std::string& name, const std::string& error) {
    Log::error("resource '" + name + "' not found" + (error.empty() ? "" : ": " + error));
}

std::shared_ptr<void> Resources::loadErased(std::type_index type, const std::string& name,
                                            std::string& error, bool& first) {
    first = false;
    const auto key = std::make_pair(type, lower(name));
    // Asked before failed_, so a resource added after a failed load is still found.
    if (auto it = cache_.find(key); it != cache_.end()) return it->second;
    if (auto it = failed_.find(key); it != failed_.end()) {
        error = it->second;
        return nullptr;
    }
    std::shared_ptr<void> loaded;
    if (auto it = loaders_.find(type); it != loaders_.end()) {
        loaded = it->second(name, error);
    } else {
        error = "no loader for this kind of resource";
    }
    if (!loaded) {
        if (error.empty()) error = "no such resource";
        failed_[key] = error;
        first = true;
        return nullptr;
    }
    cache_[key] = loaded;
    return loaded;
}

} // namespace platform
