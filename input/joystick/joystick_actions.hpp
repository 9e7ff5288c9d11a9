#pragma once
// The four actions that make a JoystickAttribute work, wired to its events: press, drag and
// release move the handle and publish the direction; the update action copies the values
// into the axis wrapper every frame.
#include "engine/core/object.hpp"
#include "framework/bases/base_action.hpp"
#include "framework/bases/iterable_action.hpp"
#include "input/joystick/joystick_attribute.hpp"

namespace ck::input {

// Re-centres the handle on the body (a floating body first jumps to the press); the
// published values stay as they were.
class PointerDownAction : public framework::BaseAction<> {
  public:
    Ref<JoystickAttribute> joystickAttribute;

  protected:
    void Action() override;
};

// The handle follows the pointer up to the body's rim; the values become the unit
// direction from the body's centre to the pointer, (0, 0) on the centre itself.
class DragAction : public framework::BaseAction<> {
  public:
    Ref<JoystickAttribute> joystickAttribute;

  protected:
    void Action() override;
};

// Puts the handle back on the body's centre and the values to 0.
class PointerUpAction : public framework::BaseAction<> {
  public:
    Ref<JoystickAttribute> joystickAttribute;

  protected:
    void Action() override;
};

// Every frame while running: Input.HorizontalOffset / VerticalOffset := the values.
class UpdateInputWrapperValuesAction : public framework::IterableUpdateAction {
  public:
    Ref<JoystickAttribute> joystickAttribute;

  protected:
    bool Iterate() override;
};

}  // namespace ck::input
