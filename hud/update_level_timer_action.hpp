#pragma once
// Shows the game time elapsed since StartAction as seconds and hundredths ("05:25"), every
// frame until stopped. It measures scaled time: with a time scale of 0 it stands still.
// Seconds are not folded into minutes: 123.456 seconds show as 123:45.
#include <string>

#include "engine/core/object.hpp"
#include "engine/ui/text.hpp"
#include "framework/bases/iterable_action.hpp"

namespace ck::hud {

class UpdateLevelTimerAction : public framework::IterableUpdateAction {
  public:
    Ref<Text> timerTextValue;

    // Starts (or restarts) from 00:00.
    void StartAction() override;

    float CurrentTime() const { return static_cast<float>(_currentTime); }
    // Whole seconds and hundredths, both truncated, each at least two digits.
    static std::string Format(double seconds);

  protected:
    bool Iterate() override;

  private:
    // Kept in double: game time read as a float loses hundredths within hours.
    double _startTime = 0.0;
    double _currentTime = 0.0;
};

}  // namespace ck::hud
