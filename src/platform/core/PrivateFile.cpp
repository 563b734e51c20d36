#include "platform/core/PrivateFile.h"

#include <cerrno>
#include <fcntl.h>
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

} // namespace platform
