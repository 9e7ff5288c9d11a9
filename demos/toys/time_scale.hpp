#pragma once
// TimeScale: the time-scale demo's switch between slow motion and normal time.
#include "engine/core/component.hpp"

namespace ck::demos {

class TimeScale : public Component {
  public:
    bool active = true;
    float slowTime = 0.1f;

    bool Active() const { return active; }
    void SetActive(bool value) { active = value; }
    // The global time scale becomes `slowTime`, only while active.
    void Slow();
    // The global time scale becomes 1, active or not.
    void Reset();
};

}  // namespace ck::demos
