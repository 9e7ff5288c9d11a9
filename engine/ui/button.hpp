#pragma once
// A button: raises onClick when clicked (pressed and released over it) while interactable.
#include "engine/core/event.hpp"
#include "engine/ui/selectable.hpp"

namespace ck {

class ButtonClickedEvent : public Event<> {};

class Button final : public Selectable, public IPointerClickHandler {
  public:
    ButtonClickedEvent onClick;

    // Clicks the button from code (nothing happens unless it is interactable).
    void Press();

    void OnPointerClick(PointerEventData& eventData) override;
};

}  // namespace ck
