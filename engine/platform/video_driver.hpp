#pragma once
// Which SDL video driver to use. SDL guesses badly without a display (it tries Wayland,
// prints noise and falls back by itself), so the platform layer always names one.
#include <string>

namespace ck::platform {

// True when a window can be shown: X or Wayland is there and CASUALKIT_HEADLESS is unset.
// An explicit SDL_VIDEODRIVER other than "offscreen"/"dummy" counts as a display.
bool DisplayAvailable();

// The driver for a visible window: SDL_VIDEODRIVER when set, else "x11" or "wayland" for the
// display found, else "offscreen".
std::string ChooseVideoDriver();

// Sets SDL's video driver hint (call before SDL initialises video). Returns the name used.
// `offscreen` forces the EGL pbuffer driver, for shots and tests.
std::string SelectVideoDriver(bool offscreen);

}  // namespace ck::platform
