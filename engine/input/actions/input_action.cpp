/*
 * Turns bound controls into one value per action and reports its changes as started, performed and
 * canceled notices. Bindings arrive already resolved through SetResolved, and Enable registers the
 * action with InputActionSystem. On each Update, Read picks the strongest usable binding and runs
 * the processors, then a branch per action type moves phase_ and sends notices through Notify.
 * Listeners run inside Update and Cancel and may disable the action there, so enabled_ or phase_
 * is checked again after notices before the state is used further.
 */
#include "engine/input/actions/input_action.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "engine/core/engine.hpp"
#include "engine/core/errors.hpp"
#include "engine/input/actions/input_action_asset.hpp"
#include "engine/input/actions/input_action_map.hpp"
#include "engine/input/actions/input_action_system.hpp"
#include "engine/input/input_system.hpp"

namespace ck {
namespace {

constexpr float kPressPoint = 0.5f;
// Works out to 0.375. The gap below the press point keeps a performed button from being canceled
// by a value hovering around 0.5.
constexpr float kReleasePoint = kPressPoint * 0.75f;

double Now() {
    return Engine::HasCurrent() ? Engine::Current().GetTime().unscaledTime : 0.0;
}

// No list means no restriction, while a list that is present but empty allows no device at all.
bool DeviceAllowed(DeviceLayout layout, const std::optional<std::vector<InputDevice>>& devices) {
    if (!devices)
        return true;
    return std::any_of(devices->begin(), devices->end(),
                       [&](const InputDevice& d) { return LayoutMatches(layout, d.type); });
}

// True as soon as one available device type fits the layout, so a layout that matches several
// types needs just one of them.
bool Connected(DeviceLayout layout, const InputSystem& system) {
    for (int i = 0; i < kDeviceTypeCount; ++i) {
        auto type = static_cast<DeviceType>(i);
        if (system.IsAvailable(type) && LayoutMatches(layout, type))
            return true;
    }
    return false;
}

}  // namespace

InputValue InputProcessor::Apply(InputValue value) const {
    switch (kind) {
        case Kind::Invert:
            value.v = -value.v;
            break;
        case Kind::InvertVector2:
            // Here a and b act as per-axis switches: nonzero flips x or y respectively.
            if (a != 0.0f)
                value.v.x = -value.v.x;
            if (b != 0.0f)
                value.v.y = -value.v.y;
            break;
        case Kind::NormalizeVector2: {
            float len = glm::length(value.v);
            // Near-zero vectors pass unchanged, which avoids dividing by zero. Longer ones are
            // scaled up as well as down: (0.3, 0.4) becomes (0.6, 0.8).
            if (len > 1e-6f)
                value.v /= len;
            break;
        }
        case Kind::Scale:
            value.v *= a;
            break;
        case Kind::ScaleVector2:
            value.v.x *= a;
            value.v.y *= b;
            break;
        case Kind::Clamp:
            // std::clamp requires that a is not greater than b.
            value.v.x = std::clamp(value.v.x, a, b);
            // For one-axis values y is left alone; otherwise a range such as 0.2 to 1 would lift
            // an unused 0 to 0.2.
            if (value.type == InputControlType::Vector2)
                value.v.y = std::clamp(value.v.y, a, b);
            break;
    }
    return value;
}

InputAction::InputAction(InputActionMap& map, std::string name, InputActionType type,
                         std::string id, std::string expectedControlType)
    : map_(map),
      name_(std::move(name)),
      type_(type),
      id_(std::move(id)),
      expectedControlType_(std::move(expectedControlType)) {}

InputAction::~InputAction() {
    InputActionSystem::Unregister(this);
}

// Returns copies in resolved order, each composite followed directly by its parts. The stored
// indices point into the map's binding list, so they must be resolved again if that list changes
// order or shrinks.
std::vector<InputBinding> InputAction::Bindings() const {
    std::vector<InputBinding> out;
    const auto& all = map_.Bindings();
    for (const ResolvedBinding& r : resolved_) {
        out.push_back(all[static_cast<std::size_t>(r.binding)]);
        for (const auto& part : r.parts)
            out.push_back(all[static_cast<std::size_t>(part.binding)]);
    }
    return out;
}

void InputAction::SetResolved(std::vector<ResolvedBinding> bindings, InputControlType valueType,
                              std::vector<InputProcessor> processors) {
    resolved_ = std::move(bindings);
    valueType_ = valueType;
    processors_ = std::move(processors);
    // Resetting here keeps the held value's type in step with the new value type; phase and
    // enabled state are not touched.
    value_ = InputValue::Zero(valueType_);
}

void InputAction::Enable() {
    if (enabled_)
        return;
    enabled_ = true;
    phase_ = InputActionPhase::Waiting;
    value_ = InputValue::Zero(valueType_);
    activeControl_.clear();
    pressedThisFrame_ = releasedThisFrame_ = performedThisFrame_ = false;
    waitForRelease_ = false;
    // Value actions check their controls on the next update; a button already held when
    // its action is enabled is not a press (so enabling never fires a shot by itself).
    if (type_ != InputActionType::Value && Engine::HasCurrent()) {
        std::string control;
        InputValue now = Read(Engine::Current().GetModule<InputSystem>(), control);
        // A pass-through action instead takes the current reading as its baseline, so the first
        // update reports only a change from it.
        if (type_ == InputActionType::Button)
            waitForRelease_ = now.Magnitude() > 0.0f;
        else
            value_ = now;
    }
    InputActionSystem::Register(this);
}

void InputAction::Disable() {
    if (!enabled_)
        return;
    // Cancel runs while enabled_ is still true and leaves the phase at Waiting, so the disabled
    // state has to be written after it.
    if (InProgress())
        Cancel();
    enabled_ = false;
    phase_ = InputActionPhase::Disabled;
    value_ = InputValue::Zero(valueType_);
    activeControl_.clear();
    InputActionSystem::Unregister(this);
}

// Ends up in the same state as Disable but sends no canceled notice, even when the action is in
// progress.
void InputAction::DisableSilently() {
    enabled_ = false;
    phase_ = InputActionPhase::Disabled;
    value_ = InputValue::Zero(valueType_);
    activeControl_.clear();
    InputActionSystem::Unregister(this);
}

bool InputAction::IsPressed() const {
    return enabled_ && value_.Magnitude() >= kPressPoint;
}

// Outside a running interaction the value reads as zero of the action's type. Pass-through actions
// are exempt and hand over whatever they last read.
CallbackContext InputAction::Context(InputActionPhase phase) const {
    InputValue value = InProgress() || type_ == InputActionType::PassThrough
                           ? value_
                           : InputValue::Zero(valueType_);
    return CallbackContext(const_cast<InputAction*>(this), phase, value, activeControl_, Now());
}

// The map's and the asset's restrictions add up: a binding must pass both masks and both device
// lists, and a matching device must be available. A map without an asset is held to its own
// restrictions alone.
bool InputAction::Usable(const InputBinding& binding, const ControlRef& control,
                         const InputSystem& system) const {
    const InputActionAsset* asset = map_.Asset();
    if (map_.BindingMask() && !binding.Matches(*map_.BindingMask()))
        return false;
    if (asset && asset->BindingMask() && !binding.Matches(*asset->BindingMask()))
        return false;
    if (!DeviceAllowed(control.layout, map_.Devices()))
        return false;
    if (asset && !DeviceAllowed(control.layout, asset->Devices()))
        return false;
    return Connected(control.layout, system);
}

InputValue InputAction::Read(const InputSystem& system, std::string& control) const {
    const auto& bindings = map_.Bindings();
    InputValue best = InputValue::Zero(valueType_);
    // Starting below zero lets the first usable binding win even at rest, so its value and path
    // are taken.
    float bestMagnitude = -1.0f;
    control.clear();
    for (const ResolvedBinding& r : resolved_) {
        const InputBinding& b = bindings[static_cast<std::size_t>(r.binding)];
        InputValue value;
        bool any = false;
        if (r.composite) {
            float slots[4] = {0, 0, 0, 0};
            for (const auto& part : r.parts) {
                const InputBinding& pb = bindings[static_cast<std::size_t>(part.binding)];
                // Parts are filtered one by one, so a composite still works with some of its
                // parts; it is skipped only when none is usable.
                if (!Usable(pb, part.control, system))
                    continue;
                any = true;
                InputValue pv = ReadControl(system, part.control);
                for (const InputProcessor& p : part.processors)
                    pv = p.Apply(pv);
                // Several parts may share a slot and the strongest wins. Slots start at 0, so a
                // negative part reading adds nothing.
                slots[part.slot] = std::max(slots[part.slot], pv.v.x);
            }
            if (r.twoD) {
                // Slots 0 to 3 are +y, -y, -x and +x, and opposite parts cancel out. With slots 0
                // and 3 at 1 the vector is (1, 1), which normalizing shortens to about (0.71,
                // 0.71); vectors shorter than 1 keep their length.
                Vector2 v{slots[3] - slots[2], slots[0] - slots[1]};
                float len = glm::length(v);
                if (r.normalize && len > 1.0f)
                    v /= len;
                value = InputValue{InputControlType::Vector2, v};
            } else {
                // In one dimension slot 0 is the negative side and slot 1 the positive: 0.25 and 1
                // give 0.75.
                value = InputValue{InputControlType::Axis, {slots[1] - slots[0], 0.0f}};
            }
        } else {
            if (!Usable(b, r.control, system))
                continue;
            any = true;
            value = ReadControl(system, r.control);
        }
        if (!any)
            continue;
        for (const InputProcessor& p : r.processors)
            value = p.Apply(value);
        float m = value.Magnitude();
        // The comparison is strict, so on a tie the earlier binding keeps control. Magnitudes are
        // compared after the binding's own processors, which means a scale can change which
        // binding wins.
        if (m > bestMagnitude) {
            bestMagnitude = m;
            best = value;
            control = b.path;
        }
    }
    for (const InputProcessor& p : processors_)
        best = p.Apply(best);
    // At rest no binding counts as driving the action. Pass-through keeps the path because its
    // return to zero is itself reported as performed.
    if (best.Magnitude() == 0.0f && type_ != InputActionType::PassThrough)
        control.clear();
    return best;
}

void InputAction::Notify(Event<CallbackContext>& event, InputActionPhase phase) {
    CallbackContext context = Context(phase);
    // A cancel always delivers zero, typed like the last held value. The control path is still set
    // here since Cancel clears it only after notifying.
    if (phase == InputActionPhase::Canceled)
        context =
            CallbackContext(this, phase, InputValue::Zero(value_.type), activeControl_, Now());
    Engine::Guard(map_.Asset(), [&] { event.Invoke(context); });
}

void InputAction::Cancel() {
    phase_ = InputActionPhase::Canceled;
    Notify(canceled, InputActionPhase::Canceled);
    // If a listener changed the phase, for example by disabling the action, that newer phase
    // stands.
    if (phase_ == InputActionPhase::Canceled)
        phase_ = enabled_ ? InputActionPhase::Waiting : InputActionPhase::Disabled;
    value_ = InputValue::Zero(valueType_);
    activeControl_.clear();
}

void InputAction::Update(const InputSystem& system) {
    if (!enabled_)
        return;
    pressedThisFrame_ = releasedThisFrame_ = performedThisFrame_ = false;
    std::string control;
    InputValue now = Read(system, control);
    const float m = now.Magnitude();
    // Must be taken before the branches below overwrite value_, as the press and release edges
    // compare against it.
    const bool wasPressed = value_.Magnitude() >= kPressPoint;

    switch (type_) {
        case InputActionType::Value: {
            if (m > 0.0f) {
                bool starting = !InProgress();
                // Starting counts as a change, so the first nonzero reading sends started and
                // performed in the same update; a steady value afterwards sends nothing.
                bool changed = starting || now != value_;
                value_ = now;
                activeControl_ = control;
                if (starting) {
                    phase_ = InputActionPhase::Started;
                    Notify(started, InputActionPhase::Started);
                }
                if (changed && enabled_) {
                    performedThisFrame_ = true;
                    Notify(performed, InputActionPhase::Performed);
                    if (enabled_)
                        phase_ = InputActionPhase::Started;  // stays in progress
                }
            } else if (InProgress()) {
                Cancel();
            }
            break;
        }
        case InputActionType::Button: {
            // While the control is still held from before enabling, the update ends here with the
            // frame flags cleared and value_ at zero.
            if (waitForRelease_) {
                if (m > 0.0f)
                    return;
                waitForRelease_ = false;
            }
            if (m > 0.0f && !InProgress()) {
                value_ = now;
                activeControl_ = control;
                phase_ = InputActionPhase::Started;
                Notify(started, InputActionPhase::Started);
            } else if (InProgress()) {
                value_ = now;
                if (m > 0.0f)
                    activeControl_ = control;
            }
            if (!enabled_)
                return;
            // A jump from 0 to 1 starts and performs in one update. A slow pull starts at 0.2,
            // performs at 0.5, stays performed at 0.4 and cancels at 0.3. One that never reaches
            // 0.5 cancels only on returning to exactly 0.
            if (phase_ == InputActionPhase::Started && m >= kPressPoint) {
                phase_ = InputActionPhase::Performed;
                performedThisFrame_ = true;
                Notify(performed, InputActionPhase::Performed);
            } else if ((phase_ == InputActionPhase::Performed && m < kReleasePoint) ||
                       (phase_ == InputActionPhase::Started && m == 0.0f)) {
                Cancel();
            }
            break;
        }
        case InputActionType::PassThrough: {
            if (now != value_) {
                value_ = now;
                activeControl_ = control;
                phase_ = InputActionPhase::Performed;
                performedThisFrame_ = true;
                Notify(performed, InputActionPhase::Performed);
            }
            break;
        }
    }
    // After a listener disabled the action, the pressed and released flags stay false for this
    // frame.
    if (!enabled_)
        return;
    const bool isPressed = value_.Magnitude() >= kPressPoint &&
                           (InProgress() || type_ == InputActionType::PassThrough);
    pressedThisFrame_ = !wasPressed && isPressed;
    releasedThisFrame_ = wasPressed && !isPressed;
}

}  // namespace ck
