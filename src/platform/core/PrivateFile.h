#pragma once

#include <string>

namespace platform {

// Opens a file of the user's own (the log, analytics) for appending. One it creates is 0600
// whatever the umask; one already there keeps its mode. followLinks false refuses a link at
// path, so that a link planted in the user data folder cannot send the writes elsewhere.
// Returns a descriptor, or -1 with errno set.
int openPrivateAppend(const std::string& path, bool followLinks);

// Creates dir and any missing parents, each new one private to the user (0700) whatever the
// umask. Existing folders are left as they are. Returns false with the reason in error.
bool createPrivateDirectories(const std::string& dir, std::string& error);

} // namespace platform
