#pragma once
// The input system: owns the devices, applies what was fed since the last frame and keeps
// the per-frame state (down/up this frame, deltas, touch phases, axes).
//
// Feeding (backends, scripts, tests) only queues events; they become visible at the next
// OnInput, in the order fed. A control changes state at most once per frame: a second
// transition of the same control (a key pressed and released between two frames, a touch
// begun and ended) and every event fed after it wait for the following frame, so nothing
// is lost and order is kept.
#include <cstdint>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include "engine/core/engine_module.hpp"
#include "engine/core/event.hpp"
#include "engine/input/devices.hpp"
#include "engine/input/input_axes.hpp"
#include "engine/input/input_event.hpp"
#include "engine/input/touch.hpp"

namespace ck {

class InputSystem : public EngineModule {
  public:
    InputSystem();
    int Order() const override { return 0; }
    void OnInput() override;

    // --- Feeding: visible at the next OnInput. ---
    // ArgumentError for an unknown key, ArgumentOutOfRangeError for a bad button index or
    // a negative finger id.
    void Feed(const InputEvent& event);
    void SetKey(KeyCode key, bool pressed);
    void SetMouseButton(int button, bool pressed);
    void SetMousePosition(Vector2 position);
    void AddScroll(Vector2 steps);
    void TouchBegin(int fingerId, Vector2 position);
    void TouchMove(int fingerId, Vector2 position);
    void TouchEnd(int fingerId, Vector2 position);
    void TouchCancel(int fingerId);
    void SetStick(Stick stick, Vector2 value);
    void SetGamepadButton(GamepadButton button, bool pressed);
    // `trigger` is GamepadButton::LeftTrigger or RightTrigger; value in 0..1.
    void SetTrigger(GamepadButton trigger, float value);
    void SetJoystickButton(int button, bool pressed);
    std::size_t PendingCount() const { return pending_.size(); }

    // --- Devices. Keyboard, mouse and touch screen are connected from the start; a gamepad
    // or joystick connects when first fed (or here). Disconnecting clears its state. ---
    void ConnectDevice(DeviceType type);
    void DisconnectDevice(DeviceType type);
    bool IsConnected(DeviceType type) const { return connected_[static_cast<int>(type)]; }
    std::vector<InputDevice> Devices() const;

    // --- Settings. ---
    // The left mouse button acts as a touch (finger 0) while no finger is down.
    bool SimulateTouchWithMouse() const { return simulateTouchWithMouse_; }
    void SetSimulateTouchWithMouse(bool on) { simulateTouchWithMouse_ = on; }
    // The primary touch moves the mouse and holds its left button (on by default).
    bool SimulateMouseWithTouches() const { return simulateMouseWithTouches_; }
    void SetSimulateMouseWithTouches(bool on) { simulateMouseWithTouches_ = on; }

    // --- State of the current frame. ---
    const KeyboardState& Keyboard() const { return keyboard_; }
    const MouseState& Mouse() const { return mouse_; }
    const GamepadState& Gamepad() const { return gamepad_; }
    const JoystickState& Joystick() const { return joystick_; }
    // Touches in the order they began (with a simulated mouse touch when enabled).
    const std::vector<Touch>& Touches() const { return visible_; }
    // The first touch of the list, if any.
    const Touch* PrimaryTouch() const { return visible_.empty() ? nullptr : &visible_.front(); }
    const Touch* FindTouch(int fingerId) const;
    // The primary pointer: the first touch while there is one, else the mouse and its
    // left button.
    bool PointerDown() const;
    bool PointerUp() const;
    bool PointerPressed() const;
    Vector2 PointerPosition() const;
    Vector2 PointerDelta() const;
    InputAxes& Axes() { return axes_; }
    const InputAxes& Axes() const { return axes_; }
    // How many OnInput updates have run.
    std::int64_t UpdateCount() const { return updates_; }

    // --- Observers: called for each fed event as it is applied (the recorder). ---
    // The listener stays until the Connection goes (or the input system does).
    using AppliedListener = std::function<void(const InputEvent&)>;
    Connection AddAppliedListener(AppliedListener listener);

  private:
    void NewFrame();
    // Applies one event; returns false when it is the control's second change this frame.
    bool Apply(const InputEvent& event);
    bool Transition(int kind, int index);
    Touch* FindRealTouch(int fingerId);
    void SimulateMouseFromTouch();
    void SimulateTouchFromMouse();
    void CheckButton(int button, int count, const char* what) const;

    KeyboardState keyboard_;
    MouseState mouse_;
    GamepadState gamepad_;
    JoystickState joystick_;
    std::vector<Touch> touches_;  // real fingers
    std::optional<Touch> mouseTouch_;
    std::vector<Touch> visible_;
    bool connected_[kDeviceTypeCount] = {true, true, true, false, false};
    bool simulateTouchWithMouse_ = false;
    bool simulateMouseWithTouches_ = true;

    std::vector<InputEvent> pending_;
    std::vector<std::pair<int, int>> changed_;  // controls that changed this frame
    bool realMouseDown_ = false;
    bool realMouseUp_ = false;
    std::optional<int> mouseFinger_;  // finger holding the simulated mouse button
    InputAxes axes_;
    std::int64_t updates_ = 0;

    Event<InputEvent> applied_;
};

}  // namespace ck
