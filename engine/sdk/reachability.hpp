#pragma once
// Whether the device can reach a network: some interface other than loopback is up and has an
// IPv4 or IPv6 address. The setting "network" ("online" / "offline", see settings.hpp) forces
// the answer, so tests do not depend on the machine they run on.
namespace ck::sdk {

class Reachability {
  public:
    static bool IsReachable();
    // What the operating system says, ignoring the setting.
    static bool InterfaceUp();
};

}  // namespace ck::sdk
