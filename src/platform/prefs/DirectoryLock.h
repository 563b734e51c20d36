#pragma once

#include <string>

namespace platform {

// An exclusive advisory lock on a folder, held for the object's lifetime. Two games starting
// at once take turns checking, moving aside and creating their saved-progress file. Where the
// file system cannot lock, the object simply holds nothing.
class DirectoryLock {
public:
    explicit DirectoryLock(const std::string& dir);
    ~DirectoryLock();
    DirectoryLock(const DirectoryLock&) = delete;
    DirectoryLock& operator=(const DirectoryLock&) = delete;

    bool held() const { return fd_ >= 0; }

private:
    int fd_ = -1;
};

} // namespace platform
