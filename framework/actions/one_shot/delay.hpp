#pragma once
// Waits, then announces onTimeElapsed. onAction fires at once (as for every action), so the
// delayed part of a chain is wired to onTimeElapsed. Calls made while a wait runs neither
// restart nor queue it.
//
// The wait is a routine of this component: deactivating the entity abandons it and its
// onTimeElapsed never comes. An abandoned wait does not block later calls: once the entity
// is active again, the next DoAction starts a fresh wait.
#include "engine/core/routine.hpp"
#include "framework/bases/base_action.hpp"
#include "framework/events/wired_event.hpp"

namespace ck::framework {

class Delay : public BaseAction<> {
  public:
    float delay = 0.0f;
    // Added to `delay` as it is (no random draw, whatever the name suggests).
    float addRandomValue = 0.0f;
    bool useUnscaledTime = false;
    WiredEvent<> onTimeElapsed;

    // True while a wait runs.
    bool IsWaiting() const;

  protected:
    void Action() override;

  private:
    Routine Wait(float seconds);

    bool _triggered = false;
    RoutineHandle _routine;
};

}  // namespace ck::framework
