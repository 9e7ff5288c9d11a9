/*
 * Answers whether a network can be reached: the setting is asked first, then the platform, through
 * the browser's online flag or a walk over the interface list.
 */
#include "engine/sdk/reachability.hpp"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#else
#include <ifaddrs.h>
#include <net/if.h>
#include <sys/socket.h>
#endif

#include "engine/sdk/settings.hpp"

namespace ck::sdk {

bool Reachability::InterfaceUp() {
#ifdef __EMSCRIPTEN__
    // The browser knows; a page has no network interfaces of its own.
    return EM_ASM_INT({ return navigator.onLine ? 1 : 0; }) != 0;
#else
    ifaddrs* list = nullptr;
    if (::getifaddrs(&list) != 0)
        return false;
    bool up = false;
    for (const ifaddrs* it = list; it && !up; it = it->ifa_next) {
        // An interface without an address has a null ifa_addr, so this test must come before
        // sa_family is read.
        if (!it->ifa_addr || (it->ifa_flags & IFF_UP) == 0 || (it->ifa_flags & IFF_LOOPBACK) != 0)
            continue;
        const int family = it->ifa_addr->sa_family;
        up = family == AF_INET || family == AF_INET6;
    }
    ::freeifaddrs(list);
    return up;
#endif
}

bool Reachability::IsReachable() {
    // Values are matched exactly: "Online" with a capital forces nothing and falls through to the
    // platform's answer.
    if (auto forced = SdkSettings::Get(SdkSettings::kNetwork)) {
        if (*forced == "online")
            return true;
        if (*forced == "offline")
            return false;
    }
    return InterfaceUp();
}

}  // namespace ck::sdk
