#pragma once
// Slides a progress bar's fill from its previous to its current value over `actionTime`
// seconds of real time: the fill's right edge sits at v percent of the full width.
#include "engine/core/object.hpp"
#include "framework/bases/iterable_action.hpp"
#include "hud/progress_bar_attribute.hpp"

namespace ck::hud {

class RefreshProgressAmountAction : public framework::IterableUpdateAction {
  public:
    Ref<ProgressBarAttribute> progressBarAttribute;
    float actionTime = 1.0f;

    // From the bar's PreviousValue to its ProgressValue, always (also when they are equal).
    void StartAction() override;

    float CurrentValue() const { return _currentValue; }
    float DestinationValue() const { return _destinationValue; }

  protected:
    bool Iterate() override;

  private:
    float _currentValue = 0.0f;
    float _destinationValue = 0.0f;
    float _currentDeltaTime = 0.0f;
};

}  // namespace ck::hud
