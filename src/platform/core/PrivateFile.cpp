#include "platform/core/PrivateFile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>

namespace platform {

int openPrivateAppend(const std::string& path, bool followLinks) {
    const int flags = O_WRONLY | O_APPEND | O_CLOEXEC | (followLinks ? 0 : O_NOFOLLOW);
    // O_EXCL tells a file made here from one that was there (and never follows a link).
    int fd = ::open(path.c_str(), flags | O_CREAT | O_EXCL, 0600);
    if (fd >= 0)
        ::fchmod(fd, 0600);
    else if (errno == EEXIST)
        fd = ::open(path.c_str(), flags);
    return fd;
}

bool createPrivateDirectories(const std::string& dir, std::string& error) {
    // Walk down from the root so that every folder we create gets 0700, not just the last.
    std::filesystem::path prefix;
    for (const auto& part : std::filesystem::path(dir)) {
        prefix /= part;
        const std::string name = prefix.string();
        struct stat st {};
        if (::stat(name.c_str(), &st) == 0) {
            if (S_ISDIR(st.st_mode)) continue;
            error = "'" + name + "' is not a folder";
            return false;
        }
        if (::mkdir(name.c_str(), 0700) != 0 && errno != EEXIST) {
            error = "cannot create folder '" + name + "': " + std::strerror(errno);
            return false;
        }
        // The umask may have taken bits away but never adds any; make it exactly 0700.
        ::chmod(name.c_str(), 0700);
    }
    return true;
}

} // namespace platform
