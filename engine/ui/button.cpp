/*
 * Routes a left click or a call from code through Press, which invokes onClick when interactable,
 * and registers the button and its event type by name.
 */
#include "engine/ui/button.hpp"

#include "engine/core/type_registry.hpp"

namespace ck {

void Button::Press() {
    if (IsInteractable())
        onClick.Invoke();
}

void Button::OnPointerClick(PointerEventData& eventData) {
    if (eventData.button == PointerButton::Left)
        Press();
}

CK_REGISTER_RECORD(ButtonClickedEvent, "Engine.ButtonClickedEvent") {}

CK_REGISTER_TYPE(Button, "Engine.Button") {
    type.Base<Selectable>().Field("onClick", &Button::onClick).Operation("Press", &Button::Press);
}

}  // namespace ck
