#pragma once
// Selectable: the base of interactive UI controls. It tracks whether the pointer is over it
// or pressing it and shows that state by tinting its target graphic.
#include "engine/core/component.hpp"
#include "engine/core/object.hpp"
#include "engine/math/color.hpp"
#include "engine/ui/pointer_handlers.hpp"

namespace ck {

class Graphic;

enum class SelectionState : int { Normal = 0, Highlighted = 1, Pressed = 2, Disabled = 3 };
enum class SelectableTransition : int { None = 0, ColorTint = 1 };

struct ColorBlock {
    Color normalColor = Color::white;
    Color highlightedColor{0.961f, 0.961f, 0.961f, 1.0f};
    Color pressedColor{0.784f, 0.784f, 0.784f, 1.0f};
    Color disabledColor{0.784f, 0.784f, 0.784f, 0.502f};
    float colorMultiplier = 1.0f;
};

class Selectable : public Component,
                   public IPointerDownHandler,
                   public IPointerUpHandler,
                   public IPointerEnterHandler,
                   public IPointerExitHandler {
  public:
    bool interactable = true;
    Ref<Graphic> targetGraphic;
    SelectableTransition transition = SelectableTransition::ColorTint;
    ColorBlock colors;

    // Interactable and enabled on an active entity.
    bool IsInteractable() const;
    void SetInteractable(bool value);
    SelectionState CurrentState() const;

    void OnPointerDown(PointerEventData& eventData) override;
    void OnPointerUp(PointerEventData& eventData) override;
    void OnPointerEnter(PointerEventData& eventData) override;
    void OnPointerExit(PointerEventData& eventData) override;
    void OnEnable() override;
    void OnDisable() override;

  protected:
    Selectable() = default;
    // Shows the current state on the target graphic.
    void UpdateTint();

  private:
    bool pointerInside_ = false;
    bool pointerDown_ = false;
};

}  // namespace ck
