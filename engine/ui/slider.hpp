#pragma once
// A slider: a value between minValue and maxValue shown by a fill rectangle (its anchors
// follow the value) and an optional handle. Pressing or dragging on it sets the value from
// the pointer's place along the slider.
#include "engine/core/event.hpp"
#include "engine/ui/selectable.hpp"

namespace ck {

class RectTransform;

enum class SliderDirection : int {
    LeftToRight = 0,
    RightToLeft = 1,
    BottomToTop = 2,
    TopToBottom = 3
};

class SliderEvent : public Event<float> {};

class Slider final : public Selectable, public IDragHandler {
  public:
    Ref<RectTransform> fillRect;
    Ref<RectTransform> handleRect;
    SliderDirection direction = SliderDirection::LeftToRight;
    float minValue = 0.0f;
    float maxValue = 1.0f;
    bool wholeNumbers = false;
    // Read through Value(); written directly it is clamped at the next update.
    float value = 0.0f;
    // Raised with the new value whenever it changes.
    SliderEvent onValueChanged;

    float Value() const { return Clamped(value); }
    // Clamps (and rounds for whole numbers); raises onValueChanged when the value changes.
    void SetValue(float v);
    // Sets the value without raising onValueChanged.
    void SetValueWithoutNotify(float v);
    // Where the value lies between min and max, 0..1 (0 when they are equal).
    float NormalizedValue() const;
    void SetNormalizedValue(float n);
    // Changing a bound clamps the value into the new range (raising onValueChanged if it
    // moves).
    void SetMinValue(float v);
    void SetMaxValue(float v);
    void SetWholeNumbers(bool on);

    // Moves the fill and handle to the value.
    void UpdateVisuals();

    void OnPointerDown(PointerEventData& eventData) override;
    void OnDrag(PointerEventData& eventData) override;
    void OnEnable() override;

  private:
    float Clamped(float v) const;
    void Set(float v, bool notify);
    void SetFromPointer(const PointerEventData& eventData);
    int Axis() const;
    bool Reversed() const;
};

}  // namespace ck
