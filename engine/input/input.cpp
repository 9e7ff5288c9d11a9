/*
 * Answers game code's input queries for the current engine by reading the per-frame state its
 * InputSystem holds. Calls go through Input::System(), which remembers the last engine and system
 * together, so the module search is repeated only when the current engine changes or the system
 * goes away. Key, mouse and gamepad codes pass through an index helper first, which turns a bad
 * code into an exception. Nothing here changes button or pointer state; the setters only pass the
 * two simulation settings on.
 */
#include "engine/input/input.hpp"

#include <fmt/format.h>

#include "engine/core/engine.hpp"
#include "engine/core/errors.hpp"
#include "engine/input/input_system.hpp"

namespace ck {
namespace {

// The bitsets are read with operator[], which does no bounds check, so a code outside
// 0..kKeyCodeLimit-1 has to be stopped here.
std::size_t KeyIndex(KeyCode key) {
    int k = static_cast<int>(key);
    if (k < 0 || k >= kKeyCodeLimit)
        throw ArgumentError(fmt::format("unknown key code {}", k));
    return static_cast<std::size_t>(k);
}

std::size_t MouseIndex(int button) {
    if (button < 0 || button >= kMouseButtonCount)
        throw ArgumentOutOfRangeError(
            fmt::format("Invalid mouse button index {}; use 0, 1 or 2", button));
    return static_cast<std::size_t>(button);
}

std::size_t GamepadIndex(GamepadButton button) {
    int b = static_cast<int>(button);
    if (b < 0 || b >= kGamepadButtonCount)
        throw ArgumentOutOfRangeError(fmt::format("Invalid gamepad button {}", b));
    return static_cast<std::size_t>(b);
}

// The current engine's input system, remembered: game code reads input many times a
// frame, and finding a module by type is a search. Forgotten when that system goes.
Engine* g_cachedEngine = nullptr;
// Set and cleared together with g_cachedEngine. The system alone is not enough for a hit, since
// another engine may have become current in between.
InputSystem* g_cachedSystem = nullptr;

}  // namespace

// Clears the pair only if it holds this system, so one engine's system going away leaves another's
// cached. Without this call System() could return a dangling pointer.
void ForgetInputSystem(const InputSystem* system) {
    if (g_cachedSystem == system) {
        g_cachedSystem = nullptr;
        g_cachedEngine = nullptr;
    }
}

InputSystem& Input::System() {
    Engine& engine = Engine::Current();
    if (g_cachedSystem && g_cachedEngine == &engine)
        return *g_cachedSystem;
    // The pair is stored only after this returns, so if it throws the earlier pair stays intact.
    InputSystem& system = engine.GetModule<InputSystem>();
    g_cachedEngine = &engine;
    g_cachedSystem = &system;
    return system;
}

bool Input::GetKey(KeyCode key) {
    return System().Keyboard().keys.held[KeyIndex(key)];
}
bool Input::GetKeyDown(KeyCode key) {
    return System().Keyboard().keys.down[KeyIndex(key)];
}
bool Input::GetKeyUp(KeyCode key) {
    return System().Keyboard().keys.up[KeyIndex(key)];
}
// Counts keys and mouse buttons only; touches, gamepad and joystick buttons do not make it true.
bool Input::AnyKey() {
    const InputSystem& s = System();
    return s.Keyboard().keys.held.any() || s.Mouse().buttons.held.any();
}
bool Input::AnyKeyDown() {
    const InputSystem& s = System();
    return s.Keyboard().keys.down.any() || s.Mouse().buttons.down.any();
}

Vector3 Input::MousePosition() {
    Vector2 p = System().Mouse().position;
    return {p.x, p.y, 0.0f};
}
Vector2 Input::MouseScrollDelta() {
    return System().Mouse().scroll;
}
bool Input::GetMouseButton(int button) {
    return System().Mouse().buttons.held[MouseIndex(button)];
}
bool Input::GetMouseButtonDown(int button) {
    return System().Mouse().buttons.down[MouseIndex(button)];
}
bool Input::GetMouseButtonUp(int button) {
    return System().Mouse().buttons.up[MouseIndex(button)];
}

int Input::TouchCount() {
    return static_cast<int>(System().Touches().size());
}
Touch Input::GetTouch(int index) {
    const auto& touches = System().Touches();
    // The size is cast to int so that the comparison stays signed. With no touches even index 0
    // throws.
    if (index < 0 || index >= static_cast<int>(touches.size()))
        throw IndexOutOfRangeError(
            fmt::format("touch index {} is out of range ({} touches)", index, touches.size()));
    return touches[static_cast<std::size_t>(index)];
}

float Input::GetAxis(std::string_view axisName) {
    return System().Axes().Get(axisName);
}
float Input::GetAxisRaw(std::string_view axisName) {
    return System().Axes().GetRaw(axisName);
}

bool Input::PrimaryPointerDown() {
    return System().PointerDown();
}
bool Input::PrimaryPointerUp() {
    return System().PointerUp();
}
bool Input::PrimaryPointerPressed() {
    return System().PointerPressed();
}
Vector2 Input::PrimaryPointerPosition() {
    return System().PointerPosition();
}

bool Input::GetGamepadButton(GamepadButton button) {
    return System().Gamepad().buttons.held[GamepadIndex(button)];
}
bool Input::GetGamepadButtonDown(GamepadButton button) {
    return System().Gamepad().buttons.down[GamepadIndex(button)];
}
bool Input::GetGamepadButtonUp(GamepadButton button) {
    return System().Gamepad().buttons.up[GamepadIndex(button)];
}
Vector2 Input::GetStick(Stick stick) {
    const InputSystem& s = System();
    switch (stick) {
        case Stick::GamepadLeft:
            return s.Gamepad().leftStick;
        case Stick::GamepadRight:
            return s.Gamepad().rightStick;
        case Stick::Joystick:
            return s.Joystick().stick;
    }
    // Reached only by a value outside the enum, which reads as a centred stick.
    return {0.0f, 0.0f};
}

bool Input::SimulateTouchWithMouse() {
    return System().SimulateTouchWithMouse();
}
void Input::SetSimulateTouchWithMouse(bool on) {
    System().SetSimulateTouchWithMouse(on);
}
bool Input::SimulateMouseWithTouches() {
    return System().SimulateMouseWithTouches();
}
void Input::SetSimulateMouseWithTouches(bool on) {
    System().SetSimulateMouseWithTouches(on);
}

}  // namespace ck
