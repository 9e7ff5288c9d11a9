/*
 * Drains SDL's event queue and sorts each event: quit, window and app lifecycle events update the
 * pump's own state and the caller's PumpResult, while the rest end at the SdlInput it owns. Key
 * and mouse events can pass a hook first, and one that the hook claims stops there. Claimed
 * presses are remembered so that their releases are withheld too, which keeps the input from
 * seeing half a click or keystroke. Window changes also refresh the geometry that turns SDL mouse
 * coordinates into screen pixels.
 */
#include "engine/platform/event_pump.hpp"

#include <algorithm>

#include "engine/core/engine.hpp"
#include "engine/platform/window.hpp"
#include "engine/render/screen.hpp"

namespace ck::platform {

// Keeps a reference, so the window must outlive the pump. Syncing here gives the input its
// geometry before the first event is handled.
EventPump::EventPump(Window& window) : window_(window) {
    input_.OpenControllers();
    SyncScreen();
}

void EventPump::SyncScreen() {
    const glm::ivec2 pixels = window_.DrawableSize();
    input_.SetGeometry(window_.Size(), pixels);
    // The input gets its geometry regardless, but Screen is left at its last values without a
    // current engine or while either drawable dimension is zero.
    if (Engine::HasCurrent() && pixels.x > 0 && pixels.y > 0) {
        Screen::SetResolution(pixels.x, pixels.y);
        Screen::SetDpi(window_.Dpi());
    }
}

PumpResult EventPump::Pump() {
    // Flags are only ever set during the drain, so losing and regaining focus in one call reports
    // both; Focused() then gives the latest state.
    PumpResult result;
    SDL_Event event;
    while (SDL_PollEvent(&event))
        Handle(event, result);
    return result;
}

void EventPump::Handle(const SDL_Event& e, PumpResult& result) {
    switch (e.type) {
        case SDL_QUIT:
        case SDL_APP_TERMINATING:
            result.quit = true;
            return;
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                case SDL_WINDOWEVENT_RESIZED:
                // Another display can have a different DPI or pixel scale even if the window keeps
                // its size.
                case SDL_WINDOWEVENT_DISPLAY_CHANGED:
                    SyncScreen();
                    result.resized = true;
                    break;
                case SDL_WINDOWEVENT_FOCUS_LOST:
                    // Keys released while another window has focus never reach us.
                    focused_ = false;
                    input_.ReleaseAll();
                    result.focusLost = true;
                    break;
                case SDL_WINDOWEVENT_FOCUS_GAINED:
                    focused_ = true;
                    result.focusGained = true;
                    break;
                case SDL_WINDOWEVENT_MINIMIZED:
                    minimized_ = true;
                    break;
                case SDL_WINDOWEVENT_RESTORED:
                case SDL_WINDOWEVENT_MAXIMIZED:
                case SDL_WINDOWEVENT_SHOWN:
                    minimized_ = false;
                    SyncScreen();
                    break;
                case SDL_WINDOWEVENT_CLOSE:
                    result.quit = true;
                    break;
                default:
                    break;
            }
            return;
        case SDL_APP_WILLENTERBACKGROUND:
            minimized_ = true;
            input_.ReleaseAll();
            return;
        case SDL_APP_DIDENTERFOREGROUND:
            minimized_ = false;
            return;
        case SDL_KEYDOWN:
            // Auto-repeats bypass the hook, so holding a key triggers it once. Keys without a
            // KeyCode bypass it too.
            if (!e.key.repeat && keyHook_) {
                if (std::optional<KeyCode> key = KeyFromSdl(e.key.keysym.sym);
                    key && keyHook_(*key)) {
                    swallowed_.push_back(*key);
                    return;
                }
            }
            break;
        case SDL_KEYUP:
            if (std::optional<KeyCode> key = KeyFromSdl(e.key.keysym.sym)) {
                auto it = std::find(swallowed_.begin(), swallowed_.end(), *key);
                if (it != swallowed_.end()) {
                    swallowed_.erase(it);
                    return;
                }
            }
            break;
        case SDL_MOUSEMOTION:
            // Mouse events that SDL synthesises from touches leave mouse_ and the hooks alone, but
            // still reach the input below.
            if (e.motion.which != SDL_TOUCH_MOUSEID)
                mouse_ =
                    input_.ToScreen(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y));
            break;
        case SDL_MOUSEBUTTONDOWN:
            if (e.button.which != SDL_TOUCH_MOUSEID) {
                mouse_ =
                    input_.ToScreen(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
                const int button = e.button.button == SDL_BUTTON_RIGHT    ? 1
                                   : e.button.button == SDL_BUTTON_MIDDLE ? 2
                                                                          : 0;
                if (pointerHook_ &&
                    pointerHook_(PointerInput{PointerInput::Kind::Press, mouse_, button, 0.0f})) {
                    // Stores SDL's raw button number rather than the 0 to 2 index, because the
                    // release is matched against the raw number.
                    swallowedButtons_.push_back(e.button.button);
                    return;
                }
            }
            break;
        case SDL_MOUSEBUTTONUP:
            if (e.button.which != SDL_TOUCH_MOUSEID) {
                auto it =
                    std::find(swallowedButtons_.begin(), swallowedButtons_.end(), e.button.button);
                if (it != swallowedButtons_.end()) {
                    swallowedButtons_.erase(it);
                    return;
                }
            }
            break;
        case SDL_MOUSEWHEEL:
            if (e.wheel.which != SDL_TOUCH_MOUSEID && pointerHook_) {
                // Undoes a reversed scroll direction: a flipped preciseY of -1.5 reaches the hook
                // as 1.5. A wheel turn has no release, so nothing is remembered.
                const float flip = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
                if (pointerHook_(PointerInput{PointerInput::Kind::Wheel, mouse_, 0,
                                              e.wheel.preciseY * flip}))
                    return;
            }
            break;
        default:
            break;
    }
    // Reached only by events that left the switch with break; a return above withholds the event
    // from the input.
    input_.Handle(e);
}

}  // namespace ck::platform
