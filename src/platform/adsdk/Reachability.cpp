/*
 * Walks the system's interface list and stops at the first one that is up and not loopback.
 */
#include "platform/adsdk/Reachability.h"

#include <ifaddrs.h>
#include <net/if.h>

namespace platform {

bool platformNetworkReachable() {
    ifaddrs* list = nullptr;
    // A failed query counts as no network.
    if (getifaddrs(&list) != 0) return false;
    bool up = false;
    for (ifaddrs* i = list; i && !up; i = i->ifa_next)
        up = (i->ifa_flags & IFF_UP) && !(i->ifa_flags & IFF_LOOPBACK);
    freeifaddrs(list);
    return up;
}

} // namespace platform
