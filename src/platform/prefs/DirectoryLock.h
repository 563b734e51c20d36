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

// The right to write one saved-progress file, held by one game at a time through an advisory
// lock on <path>.lock. Taken without waiting: a second game must not hang at start-up.
class WriterLock {
public:
    WriterLock() = default;
    explicit WriterLock(const std::string& path);
    ~WriterLock();
    WriterLock(WriterLock&& other) noexcept;
    WriterLock& operator=(WriterLock&& other) noexcept;

    // Another process (or another store in this one) holds the lock. Where the lock file
    // cannot be made or the file system cannot lock, nobody is taken to hold it.
    bool takenByAnother() const { return taken_; }

private:
    int fd_ = -1;
    bool taken_ = false;
};

} // namespace platform
