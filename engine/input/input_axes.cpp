/*
 * Turns raw device state into named axis values. Update runs once per frame and writes a smoothed
 * and a raw number for each entry; Get and GetRaw then scan the entries sharing a name and return
 * the strongest reading. The entries and their two value lists are parallel vectors joined by
 * index, so they must keep the same length and order. Smoothing carries over from frame to frame,
 * which makes key axes depend on the previous value as well as on the keys.
 */
#include "engine/input/input_axes.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/errors.hpp"
#include "engine/core/type_registry.hpp"

namespace ck {

CK_REGISTER_ENUM(InputAxisType, "Engine.InputAxisType",
                 {{"KeyOrMouseButton", 0}, {"MouseMovement", 1}, {"JoystickAxis", 2}});

CK_REGISTER_RECORD(InputAxis, "Engine.InputAxis") {
    type.Field("name", &InputAxis::name)
        .Field("type", &InputAxis::type)
        .Field("negativeButton", &InputAxis::negativeButton)
        .Field("positiveButton", &InputAxis::positiveButton)
        .Field("altNegativeButton", &InputAxis::altNegativeButton)
        .Field("altPositiveButton", &InputAxis::altPositiveButton)
        .Field("gravity", &InputAxis::gravity)
        .Field("dead", &InputAxis::dead)
        .Field("sensitivity", &InputAxis::sensitivity)
        .Field("snap", &InputAxis::snap)
        .Field("invert", &InputAxis::invert)
        .Field("axis", &InputAxis::axis);
}

namespace {

// Steps toward target without overshooting: from 0.9 toward 1 with a step of 0.25 it returns
// exactly 1. maxDelta must not be negative, or the step would lead away from the target.
float MoveTowards(float current, float target, float maxDelta) {
    if (std::fabs(target - current) <= maxDelta)
        return target;
    return current + (target > current ? maxDelta : -maxDelta);
}

// An unassigned button is KeyCode::None and never counts as held. Codes outside the key table also
// read as released instead of throwing, so one odd entry cannot stop the whole update.
bool Held(const KeyboardState& keys, KeyCode key) {
    int k = static_cast<int>(key);
    return key != KeyCode::None && k > 0 && k < kKeyCodeLimit &&
           keys.keys.held[static_cast<std::size_t>(k)];
}

// Any axis other than 1 reads x.
float AxisOf(const Vector2& v, int axis) {
    return axis == 1 ? v.y : v.x;
}

// The larger-magnitude of two readings (a tie keeps the first).
float Stronger(float a, float b) {
    return std::fabs(b) > std::fabs(a) ? b : a;
}

[[noreturn]] void NotSetUp(std::string_view name) {
    throw ArgumentError("Input Axis " + std::string(name) + " is not setup.");
}

}  // namespace

InputAxes::InputAxes() {
    SetAll(Defaults());
}

std::vector<InputAxis> InputAxes::Defaults() {
    std::vector<InputAxis> axes;
    InputAxis h;
    h.name = "Horizontal";
    h.negativeButton = KeyCode::LeftArrow;
    h.positiveButton = KeyCode::RightArrow;
    h.altNegativeButton = KeyCode::A;
    h.altPositiveButton = KeyCode::D;
    axes.push_back(h);

    // Copied from h so both directions share the same smoothing settings; only the name and keys
    // differ.
    InputAxis v = h;
    v.name = "Vertical";
    v.negativeButton = KeyCode::DownArrow;
    v.positiveButton = KeyCode::UpArrow;
    v.altNegativeButton = KeyCode::S;
    v.altPositiveButton = KeyCode::W;
    axes.push_back(v);

    // Same names as the key entries, so one "Horizontal" read covers both keys and stick.
    InputAxis stick;
    stick.type = InputAxisType::JoystickAxis;
    stick.gravity = 0.0f;
    stick.dead = 0.19f;
    stick.sensitivity = 1.0f;
    stick.snap = false;
    stick.name = "Horizontal";
    stick.axis = 0;
    axes.push_back(stick);
    stick.name = "Vertical";
    stick.axis = 1;
    axes.push_back(stick);

    InputAxis mouse;
    mouse.type = InputAxisType::MouseMovement;
    mouse.gravity = 0.0f;
    mouse.dead = 0.0f;
    mouse.sensitivity = 0.1f;
    mouse.snap = false;
    mouse.name = "Mouse X";
    mouse.axis = 0;
    axes.push_back(mouse);
    mouse.name = "Mouse Y";
    mouse.axis = 1;
    axes.push_back(mouse);
    mouse.name = "Mouse ScrollWheel";
    mouse.axis = 2;
    axes.push_back(mouse);
    return axes;
}

// Grows all three vectors together. The new entry reads 0 until the next Update, and existing
// entries keep their smoothed values.
void InputAxes::Add(InputAxis axis) {
    axes_.push_back(std::move(axis));
    value_.push_back(0.0f);
    raw_.push_back(0.0f);
}

void InputAxes::SetAll(std::vector<InputAxis> axes) {
    axes_ = std::move(axes);
    value_.assign(axes_.size(), 0.0f);
    raw_.assign(axes_.size(), 0.0f);
}

bool InputAxes::Has(std::string_view name) const {
    return std::any_of(axes_.begin(), axes_.end(),
                       [&](const InputAxis& a) { return a.name == name; });
}

// Drops the smoothing as well as the readings, so an axis at 1 does not glide back through
// gravity. The entries themselves stay.
void InputAxes::Reset() {
    std::fill(value_.begin(), value_.end(), 0.0f);
    std::fill(raw_.begin(), raw_.end(), 0.0f);
}

void InputAxes::Update(const KeyboardState& keys, const MouseState& mouse,
                       const GamepadState& gamepad, const JoystickState& joystick,
                       bool gamepadConnected, bool joystickConnected, float dt) {
    // A negative dt would turn the MoveTowards steps around; clamped to 0, key values hold still,
    // apart from a snap.
    dt = std::max(dt, 0.0f);
    for (std::size_t i = 0; i < axes_.size(); ++i) {
        const InputAxis& a = axes_[i];
        float& value = value_[i];
        float& raw = raw_[i];
        switch (a.type) {
            case InputAxisType::KeyOrMouseButton: {
                // Opposite keys held together cancel to 0, so the axis then falls back by gravity
                // as if neither were held.
                float target = 0.0f;
                if (Held(keys, a.positiveButton) || Held(keys, a.altPositiveButton))
                    target += 1.0f;
                if (Held(keys, a.negativeButton) || Held(keys, a.altNegativeButton))
                    target -= 1.0f;
                if (a.invert)
                    target = -target;
                raw = target;
                if (target != 0.0f) {
                    // At sensitivity 3 and dt 0.1, a value of 0.6 with the opposite key pressed
                    // snaps to 0 and ends the frame at -0.3. Without snap it would only drop to
                    // 0.3.
                    if (a.snap && value != 0.0f && (value > 0.0f) != (target > 0.0f))
                        value = 0.0f;
                    value = MoveTowards(value, target, a.sensitivity * dt);
                } else {
                    value = MoveTowards(value, 0.0f, a.gravity * dt);
                }
                break;
            }
            case InputAxisType::MouseMovement: {
                // The delta is already the movement of this frame, so it is not multiplied by dt;
                // doing so would make the axis depend on frame rate. A movement of 20 at
                // sensitivity 0.1 gives 2, and values are not limited to -1..1.
                float delta = a.axis == 2 ? mouse.scroll.y : AxisOf(mouse.delta, a.axis);
                float v = delta * a.sensitivity * (a.invert ? -1.0f : 1.0f);
                raw = v;
                value = v;
                break;
            }
            case InputAxisType::JoystickAxis: {
                // A disconnected device is left out, so its last stored stick position cannot
                // drive the axis. With both connected, the stick pushed further wins.
                float v = 0.0f;
                if (gamepadConnected)
                    v = Stronger(v, AxisOf(gamepad.leftStick, a.axis));
                if (joystickConnected)
                    v = Stronger(v, AxisOf(joystick.stick, a.axis));
                // The dead zone cuts without rescaling: with dead at 0.19, 0.18 becomes 0 but 0.2
                // stays 0.2.
                if (std::fabs(v) < a.dead)
                    v = 0.0f;
                v *= a.invert ? -1.0f : 1.0f;
                // Stored before sensitivity, so GetRaw reports the stick itself with only the dead
                // zone and inversion applied.
                raw = v;
                value = v * a.sensitivity;
                break;
            }
        }
    }
}

float InputAxes::Get(std::string_view name) const {
    // Kept apart from best because 0 is a normal reading and cannot signal an unknown name.
    bool found = false;
    float best = 0.0f;
    for (std::size_t i = 0; i < axes_.size(); ++i) {
        if (axes_[i].name != name)
            continue;
        found = true;
        float v = value_[i];
        // The dead zone hides small key values from the reader only. value_ keeps them, so the
        // ramp in Update goes on from where it was.
        if (axes_[i].type == InputAxisType::KeyOrMouseButton && std::fabs(v) < axes_[i].dead)
            v = 0.0f;
        // Keys at 0.3 and a stick at -0.8 give -0.8. At equal strength the earlier entry wins, so
        // keys at 1 beat a stick at -1 in the default set.
        best = Stronger(best, v);
    }
    if (!found)
        NotSetUp(name);
    return best;
}

float InputAxes::GetRaw(std::string_view name) const {
    bool found = false;
    float best = 0.0f;
    for (std::size_t i = 0; i < axes_.size(); ++i) {
        if (axes_[i].name != name)
            continue;
        found = true;
        best = Stronger(best, raw_[i]);
    }
    if (!found)
        NotSetUp(name);
    return best;
}

}  // namespace ck
