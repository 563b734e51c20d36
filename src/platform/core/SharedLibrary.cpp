/*
 * Wraps one shared library and its function look-up, reporting failure through the caller's error
 * string instead of throwing.
 */
#include "platform/core/SharedLibrary.h"

#include <dlfcn.h>

namespace platform {

SharedLibrary::SharedLibrary(const char* file, std::string& error) : file_(file) {
    // RTLD_NOW resolves function references here, so an unusable library fails at once, not
    // mid-call.
    handle_ = dlopen(file, RTLD_NOW | RTLD_LOCAL);
    if (!handle_) {
        const char* why = dlerror();
        error = "cannot load " + file_ + ": " + (why ? why : "not found");
    }
}

void* SharedLibrary::address(const char* name, std::string& error) const {
    if (!handle_) {
        error = file_ + " is not loaded";
        return nullptr;
    }
    void* p = dlsym(handle_, name);
    if (!p) error = file_ + " has no function " + name;
    return p;
}

} // namespace platform
