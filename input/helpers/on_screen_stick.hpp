#pragma once
// Makes an on-screen joystick drive the "<Joystick>/stick" control of input actions
// (PlayerInput's Move), as a joystick plugged in would: while enabled it stands in for a
// joystick device and hands it the attribute's values every frame. A real joystick works
// alongside it (the stronger of the two counts). The engine's named axes do not see it, so
// Input.GetAxis, which adds the joystick's values itself, counts them once.
#include "engine/core/component.hpp"
#include "engine/core/object.hpp"
#include "input/joystick/joystick_attribute.hpp"

namespace ck::input {

class OnScreenStick : public Component {
  public:
    Ref<JoystickAttribute> joystickAttribute;

    void OnEnable() override;
    void Update() override;
    void OnDisable() override;

    bool IsFeeding() const { return handle_ != 0; }

  private:
    int handle_ = 0;
};

}  // namespace ck::input
