#pragma once
// Scene glue for a progress bar: turns a count (coins picked up) into percent of a goal, so
// a counter's onChanged can drive ProgressBarAttribute.SetProgressValue.
#include "engine/core/component.hpp"
#include "framework/events/wired_event.hpp"

namespace ck::hud {

class CountToPercent : public Component {
  public:
    int goal = 1;
    framework::WiredEventFloat onPercent;

    // Announces 100 × count / goal, kept within 0..100 (0 for a goal of 0 or below).
    void SetCount(int count);
};

}  // namespace ck::hud
