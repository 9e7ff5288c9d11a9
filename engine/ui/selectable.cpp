/*
 * Turns pointer events and the interactable setting into a tint on a target graphic. Handlers
 * record press and hover in two flags, then call UpdateTint, which works out the state afresh
 * through CurrentState and picks the matching colour. No state is stored, so a field written
 * directly shows only at the next UpdateTint.
 */
#include "engine/ui/selectable.hpp"

#include "engine/core/type_registry.hpp"
#include "engine/ui/graphic.hpp"

namespace ck {

bool Selectable::IsInteractable() const {
    return interactable && IsActiveAndEnabled();
}

void Selectable::SetInteractable(bool value) {
    interactable = value;
    UpdateTint();
}

SelectionState Selectable::CurrentState() const {
    // The order of the tests sets the priority: Disabled beats Pressed, and Pressed beats
    // Highlighted. A press held while the pointer moves off stays Pressed, because OnPointerExit
    // clears only the hover flag.
    if (!IsInteractable())
        return SelectionState::Disabled;
    if (pointerDown_)
        return SelectionState::Pressed;
    if (pointerInside_)
        return SelectionState::Highlighted;
    return SelectionState::Normal;
}

void Selectable::UpdateTint() {
    Graphic* g = targetGraphic.TryGet();
    // The target is a weak choice of graphic: when it is unset or no longer there, the flags are
    // still kept but nothing is tinted.
    if (!g)
        return;
    if (transition != SelectableTransition::ColorTint) {
        // White leaves the graphic's own colour as it is, and clears a tint left from an earlier
        // ColorTint setting.
        g->SetTint(Color::white);
        return;
    }
    // Starting from the normal colour covers a state that matches none of the cases.
    Color c = colors.normalColor;
    switch (CurrentState()) {
        case SelectionState::Normal:
            c = colors.normalColor;
            break;
        case SelectionState::Highlighted:
            c = colors.highlightedColor;
            break;
        case SelectionState::Pressed:
            c = colors.pressedColor;
            break;
        case SelectionState::Disabled:
            c = colors.disabledColor;
            break;
    }
    g->SetTint(c * colors.colorMultiplier);
}

void Selectable::OnPointerDown(PointerEventData& eventData) {
    if (eventData.button != PointerButton::Left)
        return;
    // Set even when not interactable; CurrentState hides it then, and turning `interactable` back
    // on through SetInteractable during the press shows Pressed at once.
    pointerDown_ = true;
    UpdateTint();
}

void Selectable::OnPointerUp(PointerEventData& eventData) {
    if (eventData.button != PointerButton::Left)
        return;
    // Reached for the left button only, so releasing another button does not end a left press.
    pointerDown_ = false;
    UpdateTint();
}

void Selectable::OnPointerEnter(PointerEventData&) {
    pointerInside_ = true;
    UpdateTint();
}

void Selectable::OnPointerExit(PointerEventData&) {
    pointerInside_ = false;
    UpdateTint();
}

void Selectable::OnEnable() {
    UpdateTint();
}

void Selectable::OnDisable() {
    // Handlers are not called while the component is disabled, so a release or exit in that time
    // would go unseen. Clearing both flags keeps an old press or hover from showing after it is
    // enabled again.
    pointerInside_ = false;
    pointerDown_ = false;
    // The tint is chosen here directly, without asking CurrentState.
    if (Graphic* g = targetGraphic.TryGet())
        g->SetTint(transition == SelectableTransition::ColorTint ? colors.disabledColor
                                                                 : Color::white);
}

CK_REGISTER_ENUM(SelectionState, "Engine.SelectionState",
                 {{"Normal", 0}, {"Highlighted", 1}, {"Pressed", 2}, {"Disabled", 3}});
CK_REGISTER_ENUM(SelectableTransition, "Engine.SelectableTransition",
                 {{"None", 0}, {"ColorTint", 1}});

CK_REGISTER_RECORD(ColorBlock, "Engine.ColorBlock") {
    type.Field("normalColor", &ColorBlock::normalColor)
        .Field("highlightedColor", &ColorBlock::highlightedColor)
        .Field("pressedColor", &ColorBlock::pressedColor)
        .Field("disabledColor", &ColorBlock::disabledColor)
        .Field("colorMultiplier", &ColorBlock::colorMultiplier);
}

// The SetInteractable operation updates the tint as well, while writing the `interactable` field
// does not.
CK_REGISTER_TYPE(Selectable, "Engine.Selectable") {
    type.Base<Component>()
        .Field("interactable", &Selectable::interactable)
        .Field("targetGraphic", &Selectable::targetGraphic)
        .Field("transition", &Selectable::transition)
        .Field("colors", &Selectable::colors)
        .Operation("SetInteractable", &Selectable::SetInteractable);
}

}  // namespace ck
