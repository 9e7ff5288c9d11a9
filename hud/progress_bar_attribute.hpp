#pragma once
// A horizontal progress bar: `progressValue` in percent (0 to 100) and the fill element
// whose right edge moves. The fill's width and upper-right offset are taken when the
// attribute is created, so the fill must then have its full (100 %) width.
#include "engine/core/object.hpp"
#include "engine/ui/rect_transform.hpp"
#include "framework/bases/base_attribute.hpp"
#include "framework/events/wired_event.hpp"

namespace ck::hud {

class ProgressBarAttribute : public framework::BaseAttribute {
  public:
    float progressValue = 0.0f;
    Ref<RectTransform> progressBarAmountTransform;
    // On every change, also when the value stays the same; scene data wires it to
    // RefreshProgressAmountAction.StartAction.
    framework::WiredEvent<> onChangeValue;

    float ProgressValue() const { return progressValue; }
    // Remembers the old value as PreviousValue, stores the new one, announces it.
    void SetProgressValue(float value) {
        _previousValue = progressValue;
        progressValue = value;
        onChangeValue.Invoke();
    }

    const Ref<RectTransform>& ProgressBarAmountTransform() const {
        return progressBarAmountTransform;
    }
    float InitialWidth() const { return _initialWidth; }
    float PreviousValue() const { return _previousValue; }
    Vector2 InitialOffsetMax() const { return _initialOffsetMax; }

    void Awake() override;

  private:
    float _initialWidth = 0.0f;
    float _previousValue = 0.0f;
    Vector2 _initialOffsetMax{0.0f};
};

}  // namespace ck::hud
