#pragma once

namespace platform {

// The platform's answer to "is there a network?": true when any interface other than loopback
// is up. A phone asks its connectivity service instead; the answer means the same.
bool platformNetworkReachable();

} // namespace platform
