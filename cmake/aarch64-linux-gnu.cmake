# Cross-compiles for 64-bit ARM Linux (the processors phones use) with Debian's cross toolchain
# and the arm64 builds of our libraries, installed side by side with the amd64 ones through
# multiarch (scripts/test-arm64 installs both). The binaries run here under qemu's user-mode
# emulator, which CMAKE_CROSSCOMPILING_EMULATOR hands to ctest and to test discovery.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_LIBRARY_ARCHITECTURE aarch64-linux-gnu)

set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)

# The arm64 libraries' .pc files, and the architecture-independent ones (GLM, nlohmann-json);
# never the amd64 ones.
set(ENV{PKG_CONFIG_LIBDIR} "/usr/lib/aarch64-linux-gnu/pkgconfig:/usr/share/pkgconfig")
set(ENV{PKG_CONFIG_PATH} "")

# The emulated programs load the multiarch arm64 loader and C library (/lib/aarch64-linux-gnu),
# the ones the other arm64 libraries were built against. Not `-L /usr/aarch64-linux-gnu`: that
# pairs the cross toolchain's loader with the multiarch C library, and where their versions differ
# the first thread a program starts spins for ever in the loader's stack cache.
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-aarch64)
