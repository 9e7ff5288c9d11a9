/*
 * Turns the presses, drags and releases announced by a JoystickAttribute into handle movement and
 * a direction, then hands that direction to Input::GetAxis through two shared offsets. The
 * attribute is the link between the actions: drag and release write its horizontal and vertical,
 * and the update action reads them.
 */
#include "input/joystick/joystick_actions.hpp"

#include <glm/geometric.hpp>

#include "engine/core/type_registry.hpp"
#include "engine/ui/rect_transform.hpp"
#include "input/joystick/input.hpp"

namespace ck::input {

void PointerDownAction::Action() {
    JoystickAttribute& joystick = *joystickAttribute.Get();
    const Vector2 p = joystick.PointerLocalPosition();
    RectTransform& body = *joystick.body.Get();
    if (joystick.joystickPosition == JoystickPosition::Floating)
        body.SetAnchoredPosition(p);
    // The body's position is read after the possible move, so a floating handle lands on the new
    // place.
    joystick.handler.Get()->SetAnchoredPosition(body.anchoredPosition);
}

void DragAction::Action() {
    JoystickAttribute& joystick = *joystickAttribute.Get();
    // This comes before Radius(): the call takes the layout if that has not happened yet, and the
    // radius is 0 until then.
    const Vector2 p = joystick.PointerLocalPosition();
    RectTransform& body = *joystick.body.Get();
    Vector2 offset = p - body.anchoredPosition;
    const float length = glm::length(offset);
    // The guard avoids dividing by zero. Beyond it the direction has full length however short the
    // drag: with radius 50, an offset of (60, 80) puts the handle at (30, 40) and publishes (0.6,
    // 0.8), while (3, 4) stays as it is and publishes the same values.
    const Vector2 dir = length < 0.00001f ? Vector2(0.0f) : offset / length;
    if (length > joystick.Radius())
        offset = dir * joystick.Radius();
    joystick.handler.Get()->SetAnchoredPosition(body.anchoredPosition + offset);
    joystick.horizontal = dir.x;
    joystick.vertical = dir.y;
}

void PointerUpAction::Action() {
    JoystickAttribute& joystick = *joystickAttribute.Get();
    joystick.handler.Get()->SetAnchoredPosition(joystick.body.Get()->anchoredPosition);
    joystick.horizontal = 0.0f;
    joystick.vertical = 0.0f;
}

bool UpdateInputWrapperValuesAction::Iterate() {
    const JoystickAttribute& joystick = *joystickAttribute.Get();
    Input::HorizontalOffset = joystick.horizontal;
    Input::VerticalOffset = joystick.vertical;
    return true;
}

CK_REGISTER_TYPE(PointerDownAction, "Brovik.Joystick.Actions.PointerDownAction") {
    type.Base<framework::BaseAction<>>().Field("joystickAttribute",
                                               &PointerDownAction::joystickAttribute);
}
CK_REGISTER_TYPE(DragAction, "Brovik.Joystick.Actions.DragAction") {
    type.Base<framework::BaseAction<>>().Field("joystickAttribute", &DragAction::joystickAttribute);
}
CK_REGISTER_TYPE(PointerUpAction, "Brovik.Joystick.Actions.PointerUpAction") {
    type.Base<framework::BaseAction<>>().Field("joystickAttribute",
                                               &PointerUpAction::joystickAttribute);
}
CK_REGISTER_TYPE(UpdateInputWrapperValuesAction,
                 "Brovik.Joystick.Actions.UpdateInputWrapperValuesAction") {
    type.Base<framework::IterableUpdateAction>().Field(
        "joystickAttribute", &UpdateInputWrapperValuesAction::joystickAttribute);
}

}  // namespace ck::input
