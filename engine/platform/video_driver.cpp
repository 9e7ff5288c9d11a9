/*
 * Turns environment variables into a yes or no about the display and into an SDL driver name,
 * which goes to SDL as a hint. Nothing is cached: each call reads the environment again, and a
 * forced offscreen run skips that lookup.
 */
#include "engine/platform/video_driver.hpp"

#include <SDL.h>

#include <cstdlib>
#include <string_view>

namespace ck::platform {
namespace {

// An unset variable and one set to nothing both come back empty, so callers need a single test.
// The view points into the environment's own storage; copy it to keep it.
std::string_view Env(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::string_view(value) : std::string_view();
}

bool IsHeadlessDriver(std::string_view driver) {
    return driver == "offscreen" || driver == "dummy";
}

}  // namespace

bool DisplayAvailable() {
#ifdef __EMSCRIPTEN__
    return true;  // the page's canvas
#endif
    if (!Env("CASUALKIT_HEADLESS").empty())
        return false;
    const std::string_view forced = Env("SDL_VIDEODRIVER");
    if (!forced.empty())
        return !IsHeadlessDriver(forced);
    return !Env("DISPLAY").empty() || !Env("WAYLAND_DISPLAY").empty();
}

std::string ChooseVideoDriver() {
#ifdef __EMSCRIPTEN__
    return "emscripten";
#endif
    const std::string_view forced = Env("SDL_VIDEODRIVER");
    if (!forced.empty())
        return std::string(forced);
    if (!Env("CASUALKIT_HEADLESS").empty())
        return "offscreen";
    // X is tried before Wayland, so a session offering both gets "x11".
    if (!Env("DISPLAY").empty())
        return "x11";
    if (!Env("WAYLAND_DISPLAY").empty())
        return "wayland";
    return "offscreen";
}

std::string SelectVideoDriver(bool offscreen) {
    const std::string driver = offscreen ? std::string("offscreen") : ChooseVideoDriver();
    // Override: a forced offscreen run must win over SDL_VIDEODRIVER from the environment.
    SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, driver.c_str(),
                            offscreen ? SDL_HINT_OVERRIDE : SDL_HINT_NORMAL);
    return driver;
}

}  // namespace ck::platform
