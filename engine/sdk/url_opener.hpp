#pragma once
// Opens a web or mail address with the desktop's opener.
//
// Only http, https and mailto addresses are opened; anything else, and any address holding a
// control character or a space, is refused with an error line. The opener (xdg-open, or the
// program named by the setting "url_opener") is started directly with the address as its one
// argument: no shell sees it. Without a desktop (no DISPLAY / WAYLAND_DISPLAY, or
// CASUALKIT_HEADLESS set) and no opener setting, the address is logged instead.
#include <string>
#include <string_view>

namespace ck::sdk {

class UrlOpener {
  public:
    enum class Outcome { Opened, Logged, Refused, Failed };

    static Outcome Open(std::string_view url);
    // Empty when the address may be opened, else why not.
    static std::string Refusal(std::string_view url);
    static bool HasDesktop();
};

}  // namespace ck::sdk
