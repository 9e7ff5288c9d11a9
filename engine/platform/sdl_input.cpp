/*
 * Translates SDL events into the engine's own input calls. Handle takes one event, maps its key,
 * button or position to engine terms and passes it to InputFeed, while lists of held keys, buttons
 * and fingers let ReleaseAll undo them later. Device events open and close pads and plain
 * joysticks, and the input system is told that a kind has gone only when its last device closes.
 * All pads share one set of sticks and held buttons. Positions rely on SetGeometry having been
 * given the current window size, and without a current engine events are ignored.
 */
#include "engine/platform/sdl_input.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.hpp"
#include "engine/input/input.hpp"
#include "engine/input/input_feed.hpp"
#include "engine/input/input_system.hpp"

namespace ck::platform {
namespace {

// Signed 16-bit values reach one step further down than up: -32768 / 32767 is about -1.00003,
// which the clamp brings back to -1.
float AxisValue(Sint16 raw) {
    return std::clamp(static_cast<float>(raw) / 32767.0f, -1.0f, 1.0f);
}

// The result indexes heldMouse_, and -1 tells the caller to ignore the button. SDL numbers the
// middle button before the right one, so the order has to be mapped rather than shifted by one.
int MouseButtonIndex(Uint8 button) {
    switch (button) {
        case SDL_BUTTON_LEFT:
            return 0;
        case SDL_BUTTON_RIGHT:
            return 1;
        case SDL_BUTTON_MIDDLE:
            return 2;
        default:
            return -1;
    }
}

}  // namespace

// Works on the symbol the keyboard layout gives, not on the key's place; nullopt means the engine
// has no use for the key. The range shortcuts need KeyCode's letters, digits and function keys to
// be consecutive, as SDL's are: SDLK_d is SDLK_a + 3 and becomes KeyCode::A + 3.
std::optional<KeyCode> KeyFromSdl(SDL_Keycode key) {
    // Letters, digits and the ASCII controls share their values with SDL's.
    if (key >= SDLK_a && key <= SDLK_z)
        return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (key - SDLK_a));
    // These are the digits of the main row; keypad digits have other SDL codes and end as nullopt.
    if (key >= SDLK_0 && key <= SDLK_9)
        return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + (key - SDLK_0));
    // SDL's function keys lie outside ASCII, but F1 to F12 are consecutive; F13 and above end as
    // nullopt.
    if (key >= SDLK_F1 && key <= SDLK_F12)
        return static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + (key - SDLK_F1));
    switch (key) {
        case SDLK_BACKSPACE:
            return KeyCode::Backspace;
        case SDLK_TAB:
            return KeyCode::Tab;
        case SDLK_RETURN:
            return KeyCode::Return;
        case SDLK_ESCAPE:
        // SDL reports Android's back button as this key, so it acts as Escape.
        case SDLK_AC_BACK:
            return KeyCode::Escape;
        case SDLK_SPACE:
            return KeyCode::Space;
        case SDLK_DELETE:
            return KeyCode::Delete;
        case SDLK_KP_ENTER:
            return KeyCode::KeypadEnter;
        case SDLK_UP:
            return KeyCode::UpArrow;
        case SDLK_DOWN:
            return KeyCode::DownArrow;
        case SDLK_RIGHT:
            return KeyCode::RightArrow;
        case SDLK_LEFT:
            return KeyCode::LeftArrow;
        case SDLK_INSERT:
            return KeyCode::Insert;
        case SDLK_HOME:
            return KeyCode::Home;
        case SDLK_END:
            return KeyCode::End;
        case SDLK_PAGEUP:
            return KeyCode::PageUp;
        case SDLK_PAGEDOWN:
            return KeyCode::PageDown;
        case SDLK_RSHIFT:
            return KeyCode::RightShift;
        case SDLK_LSHIFT:
            return KeyCode::LeftShift;
        case SDLK_RCTRL:
            return KeyCode::RightControl;
        case SDLK_LCTRL:
            return KeyCode::LeftControl;
        case SDLK_RALT:
            return KeyCode::RightAlt;
        case SDLK_LALT:
            return KeyCode::LeftAlt;
        default:
            return std::nullopt;
    }
}

// SDL names the face buttons by letter, the engine by place: A is the lower one, hence South. The
// analogue triggers are absent because SDL reports them as axes, which Handle reads separately.
std::optional<GamepadButton> GamepadButtonFromSdl(Uint8 button) {
    switch (button) {
        case SDL_CONTROLLER_BUTTON_A:
            return GamepadButton::South;
        case SDL_CONTROLLER_BUTTON_B:
            return GamepadButton::East;
        case SDL_CONTROLLER_BUTTON_X:
            return GamepadButton::West;
        case SDL_CONTROLLER_BUTTON_Y:
            return GamepadButton::North;
        case SDL_CONTROLLER_BUTTON_LEFTSHOULDER:
            return GamepadButton::LeftShoulder;
        case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER:
            return GamepadButton::RightShoulder;
        case SDL_CONTROLLER_BUTTON_START:
            return GamepadButton::Start;
        case SDL_CONTROLLER_BUTTON_BACK:
            return GamepadButton::Select;
        case SDL_CONTROLLER_BUTTON_LEFTSTICK:
            return GamepadButton::LeftStickPress;
        case SDL_CONTROLLER_BUTTON_RIGHTSTICK:
            return GamepadButton::RightStickPress;
        case SDL_CONTROLLER_BUTTON_DPAD_UP:
            return GamepadButton::DpadUp;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
            return GamepadButton::DpadDown;
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
            return GamepadButton::DpadLeft;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
            return GamepadButton::DpadRight;
        default:
            return std::nullopt;
    }
}

// Handles are stored untyped, so each list must be closed with the function that matches the one
// that opened it.
SdlInput::~SdlInput() {
    for (const Device& d : controllers_)
        SDL_GameControllerClose(static_cast<SDL_GameController*>(d.handle));
    for (const Device& d : joysticks_)
        SDL_JoystickClose(static_cast<SDL_Joystick*>(d.handle));
}

// Sizes are raised to at least 1, so that a window of zero size cannot make ToScreen divide by
// zero.
void SdlInput::SetGeometry(glm::ivec2 windowPoints, glm::ivec2 drawablePixels) {
    window_ = glm::max(windowPoints, glm::ivec2(1));
    drawable_ = glm::max(drawablePixels, glm::ivec2(1));
}

// Mouse positions come in window points, which can be larger than pixels on high-density displays.
// With an 800x600 window on a 1600x1200 drawable, (400, 0) becomes (800, 1199) and (400, 599)
// becomes (800, 1).
Vector2 SdlInput::ToScreen(float windowX, float windowY) const {
    const float sx = static_cast<float>(drawable_.x) / static_cast<float>(window_.x);
    const float sy = static_cast<float>(drawable_.y) / static_cast<float>(window_.y);
    // Window rows count down from the top; screen rows up from the bottom.
    return {windowX * sx, static_cast<float>(drawable_.y) - 1.0f - windowY * sy};
}

// SDL gives finger positions as fractions of the window with 0 at the top, so the window size is
// not needed: on a 1600x1200 drawable, (0.5, 0.25) becomes (800, 900).
Vector2 SdlInput::NormalizedToScreen(float x, float y) const {
    return {x * static_cast<float>(drawable_.x), (1.0f - y) * static_cast<float>(drawable_.y)};
}

// Gives the small id by which the engine knows a finger, since SDL's own ids may be large and
// scattered. An unknown finger yields -1 unless create is set.
int SdlInput::FingerFor(SDL_FingerID id, bool create) {
    for (const Finger& f : fingers_) {
        if (f.sdl == id)
            return f.id;
    }
    if (!create)
        return -1;
    // Takes the lowest id that no current finger uses: with 0, 1 and 2 down and 1 lifted, the next
    // new finger gets 1. The search ends at the number of fingers at the latest.
    int next = 0;
    while (std::any_of(fingers_.begin(), fingers_.end(),
                       [&](const Finger& f) { return f.id == next; }))
        ++next;
    fingers_.push_back(Finger{id, next, Vector2(0.0f)});
    return next;
}

// Frees the finger's id for the next new touch; an unknown finger changes nothing.
void SdlInput::ReleaseFinger(SDL_FingerID id) {
    fingers_.erase(std::remove_if(fingers_.begin(), fingers_.end(),
                                  [&](const Finger& f) { return f.sdl == id; }),
                   fingers_.end());
}

// Returns true for every kind of event dealt with here, even when this one is dropped, and false
// for other kinds or when no engine is current.
bool SdlInput::Handle(const SDL_Event& e) {
    if (!Engine::HasCurrent())
        return false;
    switch (e.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            // A repeat brings no change of state, so only the first press is passed on.
            if (e.key.repeat)
                return true;
            const std::optional<KeyCode> key = KeyFromSdl(e.key.keysym.sym);
            if (!key)
                return true;
            const bool down = e.type == SDL_KEYDOWN;
            // The list holds a key at most once, so ReleaseAll sends a single release for it.
            auto it = std::find(heldKeys_.begin(), heldKeys_.end(), *key);
            if (down && it == heldKeys_.end())
                heldKeys_.push_back(*key);
            else if (!down && it != heldKeys_.end())
                heldKeys_.erase(it);
            InputFeed::SetKey(*key, down);
            return true;
        }
        case SDL_MOUSEMOTION:
            // SDL can also turn touches into mouse events. The finger branch handles the touch
            // itself, so accepting these would report it twice.
            if (e.motion.which == SDL_TOUCH_MOUSEID)
                return true;
            InputFeed::SetMousePosition(
                ToScreen(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)));
            return true;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            if (e.button.which == SDL_TOUCH_MOUSEID)
                return true;
            const int button = MouseButtonIndex(e.button.button);
            if (button < 0)
                return true;
            const bool down = e.type == SDL_MOUSEBUTTONDOWN;
            // The position goes first, so that the button changes at the place of the click even
            // when no motion event came before it.
            InputFeed::SetMousePosition(
                ToScreen(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
            heldMouse_[button] = down;
            InputFeed::SetMouseButton(button, down);
            return true;
        }
        case SDL_MOUSEWHEEL: {
            if (e.wheel.which == SDL_TOUCH_MOUSEID)
                return true;
            // A flipped wheel reports reversed values, as with natural scrolling; the sign undoes
            // this, so a preciseY of -1.5 counts as 1.5.
            const float flip = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
            InputFeed::AddScroll(Vector2(e.wheel.preciseX, e.wheel.preciseY) * flip);
            return true;
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            // The reverse of the mouse check: a touch made up from the mouse is already handled as
            // mouse input.
            if (e.tfinger.touchId == SDL_MOUSE_TOUCHID)
                return true;
            const Vector2 p = NormalizedToScreen(e.tfinger.x, e.tfinger.y);
            if (e.type == SDL_FINGERDOWN) {
                // Asked before creating, since afterwards the finger is always known. A second
                // down for a finger still on the list becomes a move, so that one touch does not
                // begin twice.
                const bool known = FingerFor(e.tfinger.fingerId, false) >= 0;
                const int id = FingerFor(e.tfinger.fingerId, true);
                if (known)
                    InputFeed::TouchMove(id, p);
                else
                    InputFeed::TouchBegin(id, p);
            } else {
                const int id = FingerFor(e.tfinger.fingerId, false);
                if (id < 0)
                    return true;  // a finger that went down before we looked
                if (e.type == SDL_FINGERMOTION) {
                    InputFeed::TouchMove(id, p);
                } else {
                    // The touch must end before its id is freed. The loop below then finds no
                    // entry for the lifted finger, and updates the position only for those still
                    // down.
                    InputFeed::TouchEnd(id, p);
                    ReleaseFinger(e.tfinger.fingerId);
                }
            }
            for (Finger& f : fingers_) {
                if (f.sdl == e.tfinger.fingerId)
                    f.position = p;
            }
            return true;
        }
        case SDL_CONTROLLERDEVICEADDED:
            // On arrival SDL passes a device index, on removal an instance id, which is why
            // opening and closing take different arguments.
            OpenController(e.cdevice.which);
            return true;
        case SDL_CONTROLLERDEVICEREMOVED:
            CloseController(e.cdevice.which);
            return true;
        case SDL_CONTROLLERAXISMOTION: {
            const float v = AxisValue(e.caxis.value);
            // An event carries a single axis, so the stick remembers the other and both are sent
            // together: with the stick at (0, 0.5), an x of 0.3 sends (0.3, 0.5).
            switch (e.caxis.axis) {
                case SDL_CONTROLLER_AXIS_LEFTX:
                    leftStick_.x = v;
                    InputFeed::SetStick(Stick::GamepadLeft, leftStick_);
                    break;
                case SDL_CONTROLLER_AXIS_LEFTY:
                    leftStick_.y = -v;  // SDL's y grows downward
                    InputFeed::SetStick(Stick::GamepadLeft, leftStick_);
                    break;
                case SDL_CONTROLLER_AXIS_RIGHTX:
                    rightStick_.x = v;
                    InputFeed::SetStick(Stick::GamepadRight, rightStick_);
                    break;
                case SDL_CONTROLLER_AXIS_RIGHTY:
                    rightStick_.y = -v;
                    InputFeed::SetStick(Stick::GamepadRight, rightStick_);
                    break;
                case SDL_CONTROLLER_AXIS_TRIGGERLEFT:
                    // A trigger rests at 0 and goes up to 1, so a negative reading counts as
                    // released.
                    InputFeed::SetTrigger(GamepadButton::LeftTrigger, std::max(0.0f, v));
                    break;
                case SDL_CONTROLLER_AXIS_TRIGGERRIGHT:
                    InputFeed::SetTrigger(GamepadButton::RightTrigger, std::max(0.0f, v));
                    break;
                default:
                    break;
            }
            return true;
        }
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP: {
            const std::optional<GamepadButton> b = GamepadButtonFromSdl(e.cbutton.button);
            if (!b)
                return true;
            const bool down = e.type == SDL_CONTROLLERBUTTONDOWN;
            auto it = std::find(heldPad_.begin(), heldPad_.end(), *b);
            if (down && it == heldPad_.end())
                heldPad_.push_back(*b);
            else if (!down && it != heldPad_.end())
                heldPad_.erase(it);
            InputFeed::SetGamepadButton(*b, down);
            return true;
        }
        case SDL_JOYDEVICEADDED:
            // SDL announces a controller as a joystick as well; the controller branch opens it, so
            // it is left out here.
            if (!SDL_IsGameController(e.jdevice.which))
                OpenJoystick(e.jdevice.which);
            return true;
        case SDL_JOYDEVICEREMOVED:
            // Removals of controllers arrive here too; CloseJoystick finds no entry for them and
            // does nothing.
            CloseJoystick(e.jdevice.which);
            return true;
        case SDL_JOYAXISMOTION:
            // Controllers send these too; only plain joysticks are read from them.
            if (!IsPlainJoystick(e.jaxis.which) || e.jaxis.axis > 1)
                return true;
            if (e.jaxis.axis == 0)
                joyStick_.x = AxisValue(e.jaxis.value);
            else
                joyStick_.y = -AxisValue(e.jaxis.value);
            InputFeed::SetStick(Stick::Joystick, joyStick_);
            return true;
        case SDL_JOYBUTTONDOWN:
        case SDL_JOYBUTTONUP:
            // Buttons from the engine's count upwards are dropped, which keeps the number passed
            // on within its range.
            if (!IsPlainJoystick(e.jbutton.which) || e.jbutton.button >= kJoystickButtonCount)
                return true;
            InputFeed::SetJoystickButton(e.jbutton.button, e.type == SDL_JOYBUTTONDOWN);
            return true;
        default:
            return false;
    }
}

// Sends the releases that may never arrive, as when the window loses focus. Clearing each list
// afterwards means a second call sends nothing; without an engine the lists stay as they are.
void SdlInput::ReleaseAll() {
    if (!Engine::HasCurrent())
        return;
    for (KeyCode k : heldKeys_)
        InputFeed::SetKey(k, false);
    heldKeys_.clear();
    for (int b = 0; b < kMouseButtonCount; ++b) {
        if (heldMouse_[b])
            InputFeed::SetMouseButton(b, false);
        heldMouse_[b] = false;
    }
    // Touches are cancelled rather than ended, as no finger was really lifted. With the list
    // emptied, later moves or lifts of these fingers find no id and are dropped.
    for (const Finger& f : fingers_)
        InputFeed::TouchCancel(f.id);
    fingers_.clear();
    for (GamepadButton b : heldPad_)
        InputFeed::SetGamepadButton(b, false);
    heldPad_.clear();
}

// Picks up devices that are already plugged in. SDL may announce the same ones again through added
// events, which the duplicate checks in the two open methods absorb.
void SdlInput::OpenControllers() {
    for (int i = 0; i < SDL_NumJoysticks(); ++i) {
        if (SDL_IsGameController(i))
            OpenController(i);
        else
            OpenJoystick(i);
    }
}

void SdlInput::OpenController(int deviceIndex) {
    // An index can shift as devices come and go, while the instance id stays with the device as
    // long as it is connected. It therefore serves both to spot duplicates and to match the
    // removal event.
    const SDL_JoystickID instance = SDL_JoystickGetDeviceInstanceID(deviceIndex);
    for (const Device& d : controllers_) {
        if (d.instance == instance)
            return;
    }
    SDL_GameController* pad = SDL_GameControllerOpen(deviceIndex);
    if (!pad)
        return;
    controllers_.push_back(Device{pad, instance});
    if (Engine::HasCurrent())
        Input::System().ConnectDevice(DeviceType::Gamepad);
}

void SdlInput::CloseController(SDL_JoystickID instance) {
    auto it = std::find_if(controllers_.begin(), controllers_.end(),
                           [&](const Device& d) { return d.instance == instance; });
    if (it == controllers_.end())
        return;
    // Closed before the erase, because the handle is read from the entry that the erase destroys.
    SDL_GameControllerClose(static_cast<SDL_GameController*>(it->handle));
    controllers_.erase(it);
    // While another pad remains, the kind stays connected. Once the last is gone, buttons and
    // sticks are forgotten, so a pad plugged in later starts from rest.
    if (controllers_.empty() && Engine::HasCurrent()) {
        heldPad_.clear();
        leftStick_ = rightStick_ = Vector2(0.0f);
        Input::System().DisconnectDevice(DeviceType::Gamepad);
    }
}

void SdlInput::OpenJoystick(int deviceIndex) {
    const SDL_JoystickID instance = SDL_JoystickGetDeviceInstanceID(deviceIndex);
    // The list of opened joysticks doubles as the duplicate check. A device that fails to open is
    // not added, so its events are ignored later.
    if (IsPlainJoystick(instance))
        return;
    SDL_Joystick* stick = SDL_JoystickOpen(deviceIndex);
    if (!stick)
        return;
    joysticks_.push_back(Device{stick, instance});
    if (Engine::HasCurrent())
        Input::System().ConnectDevice(DeviceType::Joystick);
}

void SdlInput::CloseJoystick(SDL_JoystickID instance) {
    auto it = std::find_if(joysticks_.begin(), joysticks_.end(),
                           [&](const Device& d) { return d.instance == instance; });
    if (it == joysticks_.end())
        return;
    SDL_JoystickClose(static_cast<SDL_Joystick*>(it->handle));
    joysticks_.erase(it);
    // As with pads, the shared stick is reset only when no joystick is left to drive it.
    if (joysticks_.empty() && Engine::HasCurrent()) {
        joyStick_ = Vector2(0.0f);
        Input::System().DisconnectDevice(DeviceType::Joystick);
    }
}

// True only for devices that OpenJoystick added, which is how Handle keeps a controller's joystick
// events from being read a second time.
bool SdlInput::IsPlainJoystick(SDL_JoystickID instance) const {
    return std::any_of(joysticks_.begin(), joysticks_.end(),
                       [&](const Device& d) { return d.instance == instance; });
}

}  // namespace ck::platform
