#pragma once
// Counts a coin label up or down to `value` over `actionTime` seconds of real time.
//
// StartAction reads the label's current text as the start (it must be an integer:
// FormatError otherwise, and nothing starts) and does nothing at all when it already shows
// `value`. Each frame the label shows the interpolated count rounded to the nearest
// integer (halves to even); after the last frame onStop then onComplete fire.
#include <string_view>

#include "engine/core/object.hpp"
#include "engine/ui/text.hpp"
#include "framework/bases/iterable_action.hpp"

namespace ck::hud {

class RefreshCoinValueAction : public framework::IterableUpdateAction {
  public:
    int value = 0;
    Ref<Text> text;
    float actionTime = 1.0f;

    void StartAction() override;
    // Stores the number to count to (scene wiring sets it from a counter); does not start.
    void SetValue(int newValue) { value = newValue; }

    int CurrentCoinValue() const { return _currentCoinValue; }
    int DestinationCoinValue() const { return _destinationCoinValue; }
    float CurrentDeltaTime() const { return _currentDeltaTime; }

    // The label's text as an integer (surrounding spaces allowed); FormatError otherwise.
    static int ParseCoins(std::string_view text);

  protected:
    bool Iterate() override;

  private:
    int _currentCoinValue = 0;
    int _destinationCoinValue = 0;
    float _currentDeltaTime = 0.0f;
};

}  // namespace ck::hud
