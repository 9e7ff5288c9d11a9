/*
 * Collects input events in a queue and turns them into per-frame state for keyboard, mouse,
 * touches, gamepad and joystick. Feed checks an event and queues it, and the setters are thin
 * wrappers around Feed. OnInput, run once per frame, clears the one-frame state, applies queued
 * events in order until one has to wait, derives mouse from touch and touch from mouse, then
 * publishes the visible touches and updates the axes. A control may change only once per frame, so
 * a quick press and release is spread over two frames. The pointer queries combine the mouse with
 * the primary touch.
 */
#include "engine/input/input_system.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "engine/core/errors.hpp"
#include "engine/core/log.hpp"
#include "engine/core/time.hpp"

namespace ck {
namespace {

// Control kinds for the once-per-frame rule.
enum ControlKind : int {
    // The kind is paired with an index in changed_, so key 3 and mouse button 3 count as different
    // controls.
    kKey,
    kMouseButton,
    kFinger,
    kGamepadButton,
    kJoystickButton,
};

bool IsTrigger(GamepadButton b) {
    return b == GamepadButton::LeftTrigger || b == GamepadButton::RightTrigger;
}

// NaN and infinity are refused because deltas are running sums: one such value would stick in the
// mouse or touch position and spoil the later differences.
bool Finite(Vector2 v) {
    return std::isfinite(v.x) && std::isfinite(v.y);
}

}  // namespace

InputSystem::InputSystem() = default;

// --- Feeding ---

void InputSystem::CheckButton(int button, int count, const char* what) const {
    // The count is exclusive: with a count of 16, button 15 passes and 16 throws. Negative numbers
    // must be stopped here because Apply casts the button to an unsigned index.
    if (button < 0 || button >= count)
        throw ArgumentOutOfRangeError(
            fmt::format("{} button {} is out of range 0..{}", what, button, count - 1));
}

// Validates now and applies later. A bad event throws to the caller that fed it and leaves the
// queue as it was, so Apply can index its button arrays without further checks. Nothing a query
// returns changes until OnInput takes the event from the queue.
void InputSystem::Feed(const InputEvent& event) {
    switch (event.type) {
        case InputEventType::KeyDown:
        case InputEventType::KeyUp:
            // The key code becomes an array index in Apply, so None and unknown codes must not get
            // into the queue.
            if (event.key == KeyCode::None || !IsValidKeyCode(event.key))
                throw ArgumentError(
                    fmt::format("unknown key code {}", static_cast<int>(event.key)));
            break;
        case InputEventType::MouseDown:
        case InputEventType::MouseUp:
            CheckButton(event.button, kMouseButtonCount, "mouse");
            break;
        case InputEventType::JoystickDown:
        case InputEventType::JoystickUp:
            CheckButton(event.button, kJoystickButtonCount, "joystick");
            break;
        case InputEventType::TriggerMove:
            // Apply treats a trigger that is not LeftTrigger as the right one, so other buttons
            // have to be refused here.
            if (!IsTrigger(event.gamepadButton))
                throw ArgumentError("SetTrigger needs LeftTrigger or RightTrigger");
            if (!std::isfinite(event.amount))
                throw ArgumentError("trigger value is not a finite number");
            break;
        case InputEventType::GamepadDown:
        case InputEventType::GamepadUp:
            CheckButton(static_cast<int>(event.gamepadButton), kGamepadButtonCount, "gamepad");
            break;
        case InputEventType::TouchBegin:
        case InputEventType::TouchMove:
        case InputEventType::TouchEnd:
        case InputEventType::TouchCancel:
            // Negative pointer ids are the mouse buttons' in pointer routing.
            if (event.fingerId < 0)
                throw ArgumentOutOfRangeError(
                    fmt::format("finger id {} is negative", event.fingerId));
            break;
        default:
            break;
    }
    // Runs for every event type, including those that do not use these members, so an event's
    // unused position and value must be finite too.
    if (!Finite(event.position) || !Finite(event.value))
        throw ArgumentError("input position or value is not a finite number");
    pending_.push_back(event);
}

// Like the setters below it, this fills in only the members its event type uses and leaves the
// checks to Feed, so it can throw. The new state shows after the next OnInput.
void InputSystem::SetKey(KeyCode key, bool pressed) {
    InputEvent e;
    e.type = pressed ? InputEventType::KeyDown : InputEventType::KeyUp;
    e.key = key;
    Feed(e);
}

void InputSystem::SetMouseButton(int button, bool pressed) {
    InputEvent e;
    e.type = pressed ? InputEventType::MouseDown : InputEventType::MouseUp;
    e.button = button;
    Feed(e);
}

void InputSystem::SetMousePosition(Vector2 position) {
    InputEvent e;
    e.type = InputEventType::MouseMove;
    e.position = position;
    Feed(e);
}

void InputSystem::AddScroll(Vector2 steps) {
    InputEvent e;
    e.type = InputEventType::Scroll;
    e.value = steps;
    Feed(e);
}

void InputSystem::TouchBegin(int fingerId, Vector2 position) {
    InputEvent e;
    e.type = InputEventType::TouchBegin;
    e.fingerId = fingerId;
    e.position = position;
    Feed(e);
}

void InputSystem::TouchMove(int fingerId, Vector2 position) {
    InputEvent e;
    e.type = InputEventType::TouchMove;
    e.fingerId = fingerId;
    e.position = position;
    Feed(e);
}

void InputSystem::TouchEnd(int fingerId, Vector2 position) {
    InputEvent e;
    e.type = InputEventType::TouchEnd;
    e.fingerId = fingerId;
    e.position = position;
    Feed(e);
}

// Takes no position: Apply leaves a canceled touch where it last was.
void InputSystem::TouchCancel(int fingerId) {
    InputEvent e;
    e.type = InputEventType::TouchCancel;
    e.fingerId = fingerId;
    Feed(e);
}

void InputSystem::SetStick(Stick stick, Vector2 value) {
    InputEvent e;
    e.type = InputEventType::StickMove;
    e.stick = stick;
    e.value = value;
    Feed(e);
}

void InputSystem::SetGamepadButton(GamepadButton button, bool pressed) {
    InputEvent e;
    e.type = pressed ? InputEventType::GamepadDown : InputEventType::GamepadUp;
    e.gamepadButton = button;
    Feed(e);
}

void InputSystem::SetTrigger(GamepadButton trigger, float value) {
    InputEvent e;
    e.type = InputEventType::TriggerMove;
    e.gamepadButton = trigger;
    e.amount = value;
    Feed(e);
}

void InputSystem::SetJoystickButton(int button, bool pressed) {
    InputEvent e;
    e.type = pressed ? InputEventType::JoystickDown : InputEventType::JoystickUp;
    e.button = button;
    Feed(e);
}

// --- Devices ---

void InputSystem::ConnectDevice(DeviceType type) {
    connected_[static_cast<int>(type)] = true;
}

// Resets the device's state at once, not through the queue. Events already waiting are kept, and
// applying one later can mark the device as connected again.
void InputSystem::DisconnectDevice(DeviceType type) {
    connected_[static_cast<int>(type)] = false;
    switch (type) {
        case DeviceType::Keyboard:
            keyboard_ = {};
            break;
        case DeviceType::Mouse:
            mouse_ = {};
            // The simulated touch is made from the mouse, so it goes with it.
            mouseTouch_.reset();
            break;
        case DeviceType::Touchscreen:
            touches_.clear();
            mouseFinger_.reset();
            break;
        case DeviceType::Gamepad:
            gamepad_ = {};
            break;
        case DeviceType::Joystick:
            joystick_ = {};
            break;
    }
}

std::vector<InputDevice> InputSystem::Devices() const {
    std::vector<InputDevice> out;
    for (int i = 0; i < kDeviceTypeCount; ++i) {
        if (!connected_[i])
            continue;
        auto type = static_cast<DeviceType>(i);
        // Ids are the device type's number plus one, so they start at 1 and stay the same
        // whichever other devices are connected.
        out.push_back(InputDevice{type, i + 1, DeviceLayoutName(type)});
    }
    return out;
}

// --- Listeners ---

Connection InputSystem::AddAppliedListener(AppliedListener listener) {
    return applied_.Connect(std::move(listener));
}

// --- The frame ---

const Touch* InputSystem::FindTouch(int fingerId) const {
    // Searches the published touches, which may include the one simulated from the mouse;
    // FindRealTouch searches only touches that were fed. The pointer is good only until the next
    // OnInput, which refills visible_.
    for (const Touch& t : visible_) {
        if (t.fingerId == fingerId)
            return &t;
    }
    return nullptr;
}

// Down, up and pressed are true when either the left mouse button or the primary touch says so,
// whereas position and delta come from the touch alone whenever there is one.
bool InputSystem::PointerDown() const {
    const Touch* t = PrimaryTouch();
    return mouse_.buttons.down[0] || (t && t->phase == TouchPhase::Began);
}

bool InputSystem::PointerUp() const {
    const Touch* t = PrimaryTouch();
    return mouse_.buttons.up[0] || (t && !t->IsActive());
}

bool InputSystem::PointerPressed() const {
    const Touch* t = PrimaryTouch();
    return mouse_.buttons.held[0] || (t && t->IsActive());
}

Vector2 InputSystem::PointerPosition() const {
    const Touch* t = PrimaryTouch();
    return t ? t->position : mouse_.position;
}

Vector2 InputSystem::PointerDelta() const {
    const Touch* t = PrimaryTouch();
    return t ? t->deltaPosition : mouse_.delta;
}

Touch* InputSystem::FindRealTouch(int fingerId) {
    for (Touch& t : touches_) {
        if (t.fingerId == fingerId)
            return &t;
    }
    return nullptr;
}

// Has to run before this frame's events are applied, since it drops what lasts one frame: button
// edges, deltas, scroll and ended touches. Stick and trigger values and the mouse position are
// left alone and keep their last value.
void InputSystem::NewFrame() {
    keyboard_.keys.NewFrame();
    mouse_.buttons.NewFrame();
    mouse_.delta = {0.0f, 0.0f};
    mouse_.scroll = {0.0f, 0.0f};
    gamepad_.buttons.NewFrame();
    joystick_.buttons.NewFrame();
    // An ended touch stays in the list for the frame in which it ended, so that queries can see
    // the end, and is removed here one frame later.
    touches_.erase(std::remove_if(touches_.begin(), touches_.end(),
                                  [](const Touch& t) { return !t.IsActive(); }),
                   touches_.end());
    for (Touch& t : touches_) {
        // A touch that began last frame becomes Stationary, and only a TouchMove with a real
        // change then makes it Moved.
        t.phase = TouchPhase::Stationary;
        t.deltaPosition = {0.0f, 0.0f};
    }
    if (mouseTouch_) {
        if (!mouseTouch_->IsActive()) {
            mouseTouch_.reset();
        } else {
            mouseTouch_->phase = TouchPhase::Stationary;
            mouseTouch_->deltaPosition = {0.0f, 0.0f};
        }
    }
    // Forgetting the changed controls is what lets an event held back last frame go through now.
    changed_.clear();
    realMouseDown_ = false;
    realMouseUp_ = false;
}

// Claims a control for this frame. False means it has already changed, and the caller must then
// leave the event for the next frame. Call it only when the state really will change, because the
// claim lasts until NewFrame.
bool InputSystem::Transition(int kind, int index) {
    auto control = std::make_pair(kind, index);
    if (std::find(changed_.begin(), changed_.end(), control) != changed_.end())
        return false;
    changed_.push_back(control);
    return true;
}

// Returns true when the event is used up, even if it was ignored, and false when it must wait.
// False is returned before the control's own state changes, so the same event can be applied again
// next frame. Feeding down, up, down for one key in a single frame shows down, then up, then down
// over three frames.
bool InputSystem::Apply(const InputEvent& e) {
    switch (e.type) {
        case InputEventType::KeyDown:
        case InputEventType::KeyUp: {
            bool pressed = e.type == InputEventType::KeyDown;
            auto index = static_cast<std::size_t>(e.key);
            if (keyboard_.keys.held[index] == pressed)
                return true;  // repeats change nothing
            if (!Transition(kKey, static_cast<int>(e.key)))
                return false;
            connected_[static_cast<int>(DeviceType::Keyboard)] = true;
            keyboard_.keys.Set(index, pressed);
            return true;
        }
        case InputEventType::MouseMove:
            connected_[static_cast<int>(DeviceType::Mouse)] = true;
            // Moves within a frame add up: from x 10 to 15 and then to 30 gives a delta of 5 + 15
            // = 20.
            mouse_.delta += e.position - mouse_.position;
            mouse_.position = e.position;
            return true;
        case InputEventType::MouseDown:
        case InputEventType::MouseUp: {
            bool pressed = e.type == InputEventType::MouseDown;
            auto index = static_cast<std::size_t>(e.button);
            if (mouse_.buttons.held[index] == pressed)
                return true;
            if (!Transition(kMouseButton, e.button))
                return false;
            connected_[static_cast<int>(DeviceType::Mouse)] = true;
            mouse_.buttons.Set(index, pressed);
            // Notes edges of the real left button only. SimulateMouseFromTouch sets the button
            // directly and skips these flags, so a touch that drives the mouse does not come back
            // as a second, simulated touch.
            if (e.button == 0)
                (pressed ? realMouseDown_ : realMouseUp_) = true;
            return true;
        }
        case InputEventType::Scroll:
            mouse_.scroll += e.value;
            return true;
        case InputEventType::TouchBegin: {
            Touch* t = FindRealTouch(e.fingerId);
            if (t && t->IsActive()) {
                Log::Warning(fmt::format("Touch {} began while already down; ignored", e.fingerId));
                return true;
            }
            // A finger that ended this frame begins again next frame.
            if (t || !Transition(kFinger, e.fingerId))
                return false;
            connected_[static_cast<int>(DeviceType::Touchscreen)] = true;
            touches_.push_back(Touch{e.fingerId, e.position, {0.0f, 0.0f}, TouchPhase::Began});
            return true;
        }
        case InputEventType::TouchMove: {
            Touch* t = FindRealTouch(e.fingerId);
            // This must come before the check for a missing touch. The move may belong to a new
            // touch whose TouchBegin is still to come, and handling it now would shift the ended
            // one.
            if (t && !t->IsActive())
                return false;  // ended this frame: a later touch of this finger moves next frame
            if (!t) {
                Log::Warning(fmt::format("Touch {} moved while not down; ignored", e.fingerId));
                return true;
            }
            t->deltaPosition += e.position - t->position;
            t->position = e.position;
            // A touch that began this frame stays Began even if it moves, so its start is not
            // lost. Beginning at x 100 and moving to 140 in one frame gives Began at 140 with a
            // delta of 40.
            if (t->phase == TouchPhase::Stationary && t->deltaPosition != Vector2{0.0f, 0.0f})
                t->phase = TouchPhase::Moved;
            return true;
        }
        case InputEventType::TouchEnd:
        case InputEventType::TouchCancel: {
            Touch* t = FindRealTouch(e.fingerId);
            if (!t) {
                Log::Warning(fmt::format("Touch {} ended while not down; ignored", e.fingerId));
                return true;
            }
            // Began or ended this frame already: this end shows next frame.
            if (!t->IsActive() || !Transition(kFinger, e.fingerId))
                return false;
            if (e.type == InputEventType::TouchEnd) {
                // The end carries its own position, so the last stretch of movement still counts
                // in the delta.
                t->deltaPosition += e.position - t->position;
                t->position = e.position;
                t->phase = TouchPhase::Ended;
            } else {
                t->phase = TouchPhase::Canceled;
            }
            return true;
        }
        case InputEventType::StickMove:
            switch (e.stick) {
                case Stick::GamepadLeft:
                    connected_[static_cast<int>(DeviceType::Gamepad)] = true;
                    gamepad_.leftStick = e.value;
                    break;
                case Stick::GamepadRight:
                    connected_[static_cast<int>(DeviceType::Gamepad)] = true;
                    gamepad_.rightStick = e.value;
                    break;
                case Stick::Joystick:
                    connected_[static_cast<int>(DeviceType::Joystick)] = true;
                    joystick_.stick = e.value;
                    break;
            }
            return true;
        case InputEventType::GamepadDown:
        case InputEventType::GamepadUp: {
            bool pressed = e.type == InputEventType::GamepadDown;
            auto index = static_cast<std::size_t>(e.gamepadButton);
            // Even a repeated press or release marks the gamepad as connected, so this comes
            // before the early return.
            connected_[static_cast<int>(DeviceType::Gamepad)] = true;
            if (gamepad_.buttons.held[index] == pressed)
                return true;
            if (!Transition(kGamepadButton, static_cast<int>(index)))
                return false;
            gamepad_.buttons.Set(index, pressed);
            // A trigger fed as a plain button has no analog amount, so its value jumps to fully
            // pressed or released. If the trigger is already held at 0.7, a further press returns
            // above and leaves 0.7 in place.
            if (e.gamepadButton == GamepadButton::LeftTrigger)
                gamepad_.leftTrigger = pressed ? 1.0f : 0.0f;
            if (e.gamepadButton == GamepadButton::RightTrigger)
                gamepad_.rightTrigger = pressed ? 1.0f : 0.0f;
            return true;
        }
        case InputEventType::TriggerMove: {
            connected_[static_cast<int>(DeviceType::Gamepad)] = true;
            float value = std::clamp(e.amount, 0.0f, 1.0f);
            bool left = e.gamepadButton == GamepadButton::LeftTrigger;
            auto index = static_cast<std::size_t>(e.gamepadButton);
            // The trigger's button follows the usual press point of one half.
            bool pressed = value >= 0.5f;
            // Shares its claim with GamepadDown and GamepadUp for the same button. Values 0.7 and
            // 0.9 in one frame both apply and 0.9 stays, but 0.7 and then 0.2 would press and
            // release, so 0.2 waits. The value is stored after this check so that it never
            // disagrees with the button.
            if (gamepad_.buttons.held[index] != pressed) {
                if (!Transition(kGamepadButton, static_cast<int>(index)))
                    return false;
                gamepad_.buttons.Set(index, pressed);
            }
            (left ? gamepad_.leftTrigger : gamepad_.rightTrigger) = value;
            return true;
        }
        case InputEventType::JoystickDown:
        case InputEventType::JoystickUp: {
            bool pressed = e.type == InputEventType::JoystickDown;
            auto index = static_cast<std::size_t>(e.button);
            connected_[static_cast<int>(DeviceType::Joystick)] = true;
            if (joystick_.buttons.held[index] == pressed)
                return true;
            if (!Transition(kJoystickButton, e.button))
                return false;
            joystick_.buttons.Set(index, pressed);
            return true;
        }
    }
    return true;
}

// Lets one finger act as the left mouse button. It writes to mouse_ directly, outside the
// once-per-frame claims, and uses the touch phases that Apply has just set.
void InputSystem::SimulateMouseFromTouch() {
    if (!simulateMouseWithTouches_)
        return;
    // Only a touch at the front of the list that has just begun can take the mouse. If fingers 0
    // and 1 are down and 0 lifts, finger 1 moves to the front but is no longer Began, so it does
    // not press the button midway.
    if (!mouseFinger_ && !touches_.empty() && touches_.front().phase == TouchPhase::Began)
        mouseFinger_ = touches_.front().fingerId;
    if (!mouseFinger_)
        return;
    const Touch* t = FindRealTouch(*mouseFinger_);
    // The followed finger can be gone if simulation was switched off while it lifted; forgetting
    // it lets a new touch take over.
    if (!t) {
        mouseFinger_.reset();
        return;
    }
    // The mouse jumps to the finger, and on the first frame that jump is part of the delta: a
    // mouse at (0, 0) and a touch at (100, 200) give (100, 200).
    mouse_.delta += t->position - mouse_.position;
    mouse_.position = t->position;
    if (t->phase == TouchPhase::Began)
        mouse_.buttons.Set(0, true);
    if (!t->IsActive()) {
        mouse_.buttons.Set(0, false);
        mouseFinger_.reset();
    }
}

void InputSystem::SimulateTouchFromMouse() {
    if (!simulateTouchWithMouse_) {
        mouseTouch_.reset();
        return;
    }
    // Needs a fresh press, so switching simulation on while the button is already held makes no
    // touch until the next press.
    if (realMouseDown_ && !mouseTouch_) {
        mouseTouch_ = Touch{0, mouse_.position, {0.0f, 0.0f}, TouchPhase::Began};
        return;
    }
    if (!mouseTouch_ || !mouseTouch_->IsActive())
        return;
    // Assigned, not added: the touch still has last frame's position, so one difference covers all
    // of this frame's mouse moves.
    mouseTouch_->deltaPosition = mouse_.position - mouseTouch_->position;
    mouseTouch_->position = mouse_.position;
    if (mouseTouch_->deltaPosition != Vector2{0.0f, 0.0f})
        mouseTouch_->phase = TouchPhase::Moved;
    // Set last so that Ended wins over Moved when the mouse moves and releases in the same frame.
    if (realMouseUp_)
        mouseTouch_->phase = TouchPhase::Ended;
}

void InputSystem::OnInput() {
    NewFrame();
    std::size_t applied = 0;
    for (; applied < pending_.size(); ++applied) {
        // Stops at the first event that has to wait, even if later ones concern other controls, so
        // that events are never applied out of order.
        if (!Apply(pending_[applied]))
            break;
        // Listeners also hear events that changed nothing, such as key repeats, and hear a
        // held-back event in the frame that applies it. Events they feed join the end of the queue
        // and can still be applied in this same loop, because the size is read again each time.
        if (applied_.CodeListenerCount() > 0) {
            const InputEvent event = pending_[applied];  // a listener may feed more events
            applied_.Invoke(event);
        }
    }
    // Removes only what was applied; the waiting event becomes the first one next frame.
    pending_.erase(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(applied));

    // Mouse-made touches come from the real mouse only, before touches move the mouse.
    SimulateTouchFromMouse();
    SimulateMouseFromTouch();

    // Real touches hide the simulated one, which is shown only when the list is otherwise empty.
    // This keeps its finger id 0 from clashing with a real finger 0.
    visible_ = touches_;
    if (visible_.empty() && mouseTouch_)
        visible_.push_back(*mouseTouch_);

    // Comes last so that the axes see the mouse as moved by touches, and uses unscaled time, so
    // time scaling does not affect them.
    axes_.Update(keyboard_, mouse_, gamepad_, joystick_, IsConnected(DeviceType::Gamepad),
                 IsConnected(DeviceType::Joystick), Time::UnscaledDeltaTime());
    ++updates_;
}

}  // namespace ck
