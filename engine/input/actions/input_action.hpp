#pragma once
// An action of an action map: bound to controls, enabled or not, and announcing its
// progress through `started`, `performed` and `canceled`.
//
// Value actions start and perform when a bound control leaves zero, perform again on
// every change and cancel (with a zero value) when it returns to zero. Button actions
// start on any actuation, perform once at the press point (0.5) and cancel on release.
// Pass-through actions perform on every change, zero included. Several bound controls:
// the one of largest magnitude drives the action. Disabling an action in progress
// cancels it.
#include <optional>
#include <string>
#include <vector>

#include "engine/core/event.hpp"
#include "engine/input/actions/callback_context.hpp"
#include "engine/input/actions/input_binding.hpp"
#include "engine/input/actions/input_control.hpp"

namespace ck {

class InputActionMap;
class InputSystem;

enum class InputActionType : int { Value, Button, PassThrough };

// One processor of a binding or action ("scaleVector2(x=2,y=2)").
struct InputProcessor {
    enum class Kind : int { Invert, InvertVector2, NormalizeVector2, Scale, ScaleVector2, Clamp };
    Kind kind = Kind::Invert;
    float a = 1.0f, b = 1.0f;  // parameters (factor; x, y; min, max; invertX, invertY)
    InputValue Apply(InputValue value) const;
};

class InputAction {
  public:
    InputAction(InputActionMap& map, std::string name, InputActionType type, std::string id,
                std::string expectedControlType);
    ~InputAction();
    InputAction(const InputAction&) = delete;
    InputAction& operator=(const InputAction&) = delete;

    const std::string& Name() const { return name_; }
    const std::string& Id() const { return id_; }
    InputActionType Type() const { return type_; }
    const std::string& ExpectedControlType() const { return expectedControlType_; }
    InputActionMap& ActionMap() const { return map_; }
    // The bindings of the map that drive this action (composite parts included).
    std::vector<InputBinding> Bindings() const;

    void Enable();
    // Cancels an action in progress (a notice with a zero value), then disables it.
    void Disable();
    // Disables without notices: for owners being torn down, whose listeners may be gone.
    void DisableSilently();
    bool Enabled() const { return enabled_; }
    InputActionPhase Phase() const { return phase_; }
    bool InProgress() const {
        return phase_ == InputActionPhase::Started || phase_ == InputActionPhase::Performed;
    }

    // The current value (zero while not in progress), read like CallbackContext::ReadValue.
    template <class T>
    T ReadValue() const {
        return Context(phase_).ReadValue<T>();
    }
    InputValue Value() const { return value_; }
    bool IsPressed() const;
    bool WasPressedThisFrame() const { return pressedThisFrame_; }
    bool WasReleasedThisFrame() const { return releasedThisFrame_; }
    bool WasPerformedThisFrame() const { return performedThisFrame_; }
    bool Triggered() const { return performedThisFrame_; }
    // The path of the binding driving the action now, empty when none.
    const std::string& ActiveControl() const { return activeControl_; }
    // The value type bound controls deliver (from expectedControlType or the bindings).
    InputControlType ValueType() const { return valueType_; }

    Event<CallbackContext> started;
    Event<CallbackContext> performed;
    Event<CallbackContext> canceled;

    // --- Used by the map and the action system. ---
    struct ResolvedBinding {
        int binding = -1;  // index in the map's bindings
        bool composite = false;
        ControlRef control;
        bool twoD = true;  // composite kind: 2DVector or 1DAxis
        bool normalize = true;
        struct Part {
            int binding = -1;
            int slot = 0;  // 2D: 0 up, 1 down, 2 left, 3 right; 1D: 0 negative, 1 positive
            ControlRef control;
            std::vector<InputProcessor> processors;
        };
        std::vector<Part> parts;
        std::vector<InputProcessor> processors;
    };
    void SetResolved(std::vector<ResolvedBinding> bindings, InputControlType valueType,
                     std::vector<InputProcessor> processors);
    // Reads the bound controls and sends the notices this frame calls for.
    void Update(const InputSystem& system);

  private:
    CallbackContext Context(InputActionPhase phase) const;
    // The strongest usable binding's value now and its path.
    InputValue Read(const InputSystem& system, std::string& control) const;
    bool Usable(const InputBinding& binding, const ControlRef& control,
                const InputSystem& system) const;
    void Notify(Event<CallbackContext>& event, InputActionPhase phase);
    void Cancel();

    InputActionMap& map_;
    std::string name_;
    InputActionType type_;
    std::string id_;
    std::string expectedControlType_;
    std::vector<ResolvedBinding> resolved_;
    std::vector<InputProcessor> processors_;
    InputControlType valueType_ = InputControlType::Vector2;

    bool enabled_ = false;
    InputActionPhase phase_ = InputActionPhase::Disabled;
    InputValue value_;
    std::string activeControl_;
    bool waitForRelease_ = false;  // a button held when enabled does not fire
    bool pressedThisFrame_ = false;
    bool releasedThisFrame_ = false;
    bool performedThisFrame_ = false;
};

}  // namespace ck
