#include "platform/core/UserData.h"

#include "platform/core/PrivateFile.h"

#include <cstdlib>
#include <filesystem>

namespace platform {

std::string userDataDir(const std::string& name) {
    namespace fs = std::filesystem;
    // No name would make the whole data home the program's.
    if (name.empty() || name.find('/') != std::string::npos || name == "." || name == "..")
        return "";
    fs::path base;
    // A relative base would move the folder with the working directory, so it is not used.
    if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x && fs::path(x).is_absolute())
        base = x;
    else if (const char* h = std::getenv("HOME"); h && *h && fs::path(h).is_absolute())
        base = fs::path(h) / ".local" / "share";
    else
        return "";
    const fs::path dir = base / name;
    // Every folder made on the way (the data home itself, when new) is the player's alone.
    std::string error;
    if (!createPrivateDirectories(dir.string(), error)) return "";
    return dir.string();
}

} // namespace platform
