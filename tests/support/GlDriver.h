#pragma once

#include <dlfcn.h>

namespace test {

// SDL unloads the GL driver when its video system stops; the driver's own allocations then
// look leaked to the leak checker. Keeping the libraries mapped keeps them reachable.
inline void pinGlDriver() {
    for (const char* lib : {"libEGL.so.1", "libEGL_mesa.so.0", "libGLX_mesa.so.0", "libglapi.so.0",
                            "/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so"})
        dlopen(lib, RTLD_NOW | RTLD_NODELETE | RTLD_GLOBAL);
}

} // namespace test
