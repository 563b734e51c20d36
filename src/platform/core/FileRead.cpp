/*
 * Reads files under a size limit and returns failures as text starting with the path, an empty
 * text meaning success. Two functions share the type and size checks: checkReadable applies them
 * to a path alone, while readWholeFile applies them to the descriptor it has opened, then reads to
 * the end of the file or one byte past the limit.
 */
#include "platform/core/FileRead.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {
namespace {

// Whole division drops the fraction: 1,572,864 bytes reads as "1 MB".
std::string sizeText(size_t bytes) {
    return bytes >= kMiB ? std::to_string(bytes / kMiB) + " MB" : std::to_string(bytes) + " bytes";
}

std::string checkStat(const std::string& path, const struct stat& st, size_t maxBytes) {
    if (S_ISDIR(st.st_mode)) return path + ": is a folder, not a file";
    if (!S_ISREG(st.st_mode)) return path + ": is not a regular file";
    if (static_cast<unsigned long long>(st.st_size) > maxBytes)
        return path + ": larger than " + sizeText(maxBytes) + " (" +
               sizeText(static_cast<size_t>(st.st_size)) + ")";
    return "";
}

} // namespace

bool pathPresent(const std::string& path) {
    struct stat st {};
    // lstat looks at the link itself, so one whose target is missing still counts as present.
    return ::lstat(path.c_str(), &st) == 0;
}

std::string checkReadable(const std::string& path, size_t maxBytes) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0)
        return path + ": cannot open (" + std::strerror(errno) + ")";
    return checkStat(path, st, maxBytes);
}

std::string readWholeFile(const std::string& path, size_t maxBytes, std::string& out) {
    out.clear();
    // Non-blocking: a FIFO planted in place of a file must not hang the open.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return path + ": cannot open (" + std::strerror(errno) + ")";
    struct stat st {};
    // Asks about the open descriptor, so a path replaced after the open cannot make the check and
    // the read see different files.
    std::string error = ::fstat(fd, &st) != 0
                            ? path + ": cannot read (" + std::strerror(errno) + ")"
                            : checkStat(path, st, maxBytes);
    if (error.empty()) {
        out.resize(static_cast<size_t>(st.st_size));
        size_t got = 0;
        // A file that grows while it is read is cut at the limit all the same.
        while (error.empty()) {
            if (got == out.size()) {
                if (out.size() > maxBytes) break;
                // A 10000-byte file fills its buffer, which grows to 20000 so the next read can
                // return 0 and prove the end. The extra byte over maxBytes is what reveals a file
                // that is too large.
                out.resize(std::min(maxBytes + 1, std::max<size_t>(4096, out.size() * 2)));
            }
            const ssize_t n = ::read(fd, out.data() + got, out.size() - got);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) error = path + ": cannot read (" + std::strerror(errno) + ")";
            if (n <= 0) break;
            got += static_cast<size_t>(n);
        }
        out.resize(got);
        if (error.empty() && got > maxBytes) error = path + ": larger than " + sizeText(maxBytes);
    }
    ::close(fd);
    if (!error.empty()) out.clear();
    return error;
}

} // namespace platform
