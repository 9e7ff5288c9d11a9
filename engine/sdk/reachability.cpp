#include "engine/sdk/reachability.hpp"

#include <ifaddrs.h>
#include <net/if.h>
#include <sys/socket.h>

#include "engine/sdk/settings.hpp"

namespace ck::sdk {

bool Reachability::InterfaceUp() {
    ifaddrs* list = nullptr;
    if (::getifaddrs(&list) != 0)
        return false;
    bool up = false;
    for (const ifaddrs* it = list; it && !up; it = it->ifa_next) {
        if (!it->ifa_addr || (it->ifa_flags & IFF_UP) == 0 || (it->ifa_flags & IFF_LOOPBACK) != 0)
            continue;
        const int family = it->ifa_addr->sa_family;
        up = family == AF_INET || family == AF_INET6;
    }
    ::freeifaddrs(list);
    return up;
}

bool Reachability::IsReachable() {
    if (auto forced = SdkSettings::Get(SdkSettings::kNetwork)) {
        if (*forced == "online")
            return true;
        if (*forced == "offline")
            return false;
    }
    return InterfaceUp();
}

}  // namespace ck::sdk
