#pragma once

#include <string>

namespace platform {

// Opens a file of the user's own (the log, analytics) for appending. One it creates is 0600
// whatever the umask; one already there keeps its mode. followLinks false refuses a link at
// path, so that a link planted in the user data folder cannot send the writes elsewhere.
// Returns a descriptor, or -1 with errno set.
int openPrivateAppend(const std::string& path, bool followLinks);

} // namespace platform
