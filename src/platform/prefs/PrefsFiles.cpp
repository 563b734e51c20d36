#include "platform/prefs/PrefsFiles.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace platform::prefsfiles {

const std::vector<std::string>& companionSuffixes() {
    static const std::vector<std::string> suffixes = {"-wal", "-shm", "-journal"};
    return suffixes;
}

std::string parentDirectory(const std::string& path) {
    std::string parent = std::filesystem::path(path).parent_path().string();
    return parent.empty() ? "." : parent;
}

bool exists(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
}

void makePrivate(const std::string& path) {
    std::vector<std::string> files = existingCompanions(path);
    files.push_back(path);
    // A journal file made while the database was read-only is read-only too; once the
    // database may be written again, so must its journals be, or every write fails.
    const bool writable = ::access(path.c_str(), W_OK) == 0;
    for (const std::string& file : files) {
        // lstat: the file at the end of a link may be anyone's, and is left as it is.
        struct stat st {};
        if (::lstat(file.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
        mode_t mode = st.st_mode & 0700;
        if (writable && file != path) mode |= 0600;
        if (mode != (st.st_mode & 0777)) ::chmod(file.c_str(), mode);
    }
}

std::vector<std::string> existingCompanions(const std::string& path) {
    std::vector<std::string> found;
    for (const std::string& suffix : companionSuffixes())
        if (exists(path + suffix)) found.push_back(path + suffix);
    return found;
}

namespace {

std::string timestamp() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
    return text;
}

bool taken(const std::string& target) {
    if (exists(target)) return true;
    for (const std::string& suffix : companionSuffixes())
        if (exists(target + suffix)) return true;
    return false;
}

} // namespace

std::string moveAside(const std::string& path, std::string& error) {
    const std::string base = path + ".corrupt-" + timestamp();
    std::string target = base;
    for (int n = 2; taken(target); ++n)
        target = base + "-" + std::to_string(n);

    if (exists(path) && std::rename(path.c_str(), target.c_str()) != 0) {
        error = std::strerror(errno);
        return {};
    }
    // A journal left beside a fresh file would be replayed into it, so these must go too.
    for (const std::string& suffix : companionSuffixes()) {
        const std::string from = path + suffix;
        if (exists(from) && std::rename(from.c_str(), (target + suffix).c_str()) != 0)
            ::unlink(from.c_str());
    }
    return target;
}

std::string moveJournalAside(const std::string& path, std::string& error) {
    const std::string base = path + ".foreign-" + timestamp();
    std::string target = base + "-wal";
    for (int n = 2; exists(target); ++n)
        target = base + "-" + std::to_string(n) + "-wal";
    if (std::rename((path + "-wal").c_str(), target.c_str()) != 0) {
        error = std::strerror(errno);
        return {};
    }
    // The index of the moved journal; SQLite builds a new one.
    ::unlink((path + "-shm").c_str());
    return target;
}

void removeWithCompanions(const std::string& path) {
    ::unlink(path.c_str());
    for (const std::string& suffix : companionSuffixes())
        ::unlink((path + suffix).c_str());
}

} // namespace platform::prefsfiles
