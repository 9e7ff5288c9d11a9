#include "input/joystick/joystick_attribute.hpp"

#include "engine/core/entity.hpp"
#include "engine/core/transform.hpp"
#include "engine/core/type_registry.hpp"
#include "engine/render/camera.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/rect_transform_utility.hpp"

namespace ck::input {

void JoystickAttribute::TakeLayout() {
    Canvas* nearest = nullptr;
    for (Transform* t = &GetTransform(); t && !nearest; t = t->Parent())
        nearest = t->GetEntity().GetComponent<Canvas>();
    Canvas* root = nearest ? nearest->RootCanvas() : nullptr;
    _rootCanvas = root;
    _canvasCamera = root && root->EffectiveRenderMode() != RenderMode::ScreenSpaceOverlay
                        ? root->EventCamera()
                        : nullptr;
    _rectTransform = GetEntity().GetComponent<ck::RectTransform>();
    // The handle's range is half the body's width (an unset body fails here, as any action
    // using it would).
    _radius = body.Get()->GetRect().width * 0.5f;
    _layoutTaken = true;
}

Vector2 JoystickAttribute::PointerLocalPosition() {
    EnsureLayout();
    Vector2 local(0.0f);
    ck::RectTransform* rect = _rectTransform.TryGet();
    if (!rect || !RectTransformUtility::ScreenPointToLocalPointInRectangle(
                     *rect, _pointerEventData.position, _canvasCamera.TryGet(), local))
        return Vector2(0.0f);
    return local;
}

void JoystickAttribute::OnPointerDown(ck::PointerEventData& eventData) {
    if (IsHeld() || eventData.button != PointerButton::Left)
        return;
    EnsureLayout();
    _ownerPointer = eventData.pointerId;
    // The stick follows the finger from its first movement; the event system's drag
    // threshold would otherwise swallow the first few pixels as a dead zone.
    eventData.useDragThreshold = false;
    _pointerEventData = eventData;
    onPointerDown.Invoke();
}

void JoystickAttribute::OnDrag(ck::PointerEventData& eventData) {
    if (eventData.pointerId != _ownerPointer)
        return;
    _pointerEventData = eventData;
    onDrag.Invoke();
}

void JoystickAttribute::OnPointerUp(ck::PointerEventData& eventData) {
    if (eventData.pointerId != _ownerPointer)
        return;
    _ownerPointer = kNoPointer;
    _pointerEventData = eventData;
    onPointerUp.Invoke();
}

void JoystickAttribute::OnDisable() {
    // The event system sends nothing to a disabled component: the release it would miss is
    // announced now, or the stick would keep its last direction.
    if (!IsHeld())
        return;
    _ownerPointer = kNoPointer;
    onPointerUp.Invoke();
}

CK_REGISTER_ENUM(JoystickPosition, "Brovik.Joystick.JoystickPosition",
                 {{"Fixed", 0}, {"Floating", 1}});

CK_REGISTER_TYPE(JoystickAttribute, "Brovik.Joystick.Attributes.JoystickAttribute") {
    type.Base<framework::BaseAttribute>()
        .Requires<ck::RectTransform>()
        .Field("horizontal", &JoystickAttribute::horizontal)
        .Field("vertical", &JoystickAttribute::vertical)
        .Field("body", &JoystickAttribute::body)
        .Field("handler", &JoystickAttribute::handler)
        .Field("joystickPosition", &JoystickAttribute::joystickPosition)
        .Field("onPointerDown", &JoystickAttribute::onPointerDown)
        .Field("onDrag", &JoystickAttribute::onDrag)
        .Field("onPointerUp", &JoystickAttribute::onPointerUp);
}

}  // namespace ck::input
