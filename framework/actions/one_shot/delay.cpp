/*
 * Keeps at most one wait alive: Action() starts the routine unless IsWaiting() finds one running,
 * and Wait() resets the shared state before announcing the end.
 */
#include "framework/actions/one_shot/delay.hpp"

#include "engine/core/engine.hpp"
#include "engine/core/type_registry.hpp"

namespace ck::framework {

bool Delay::IsWaiting() const {
    // `_triggered` alone would stay true for good after the entity was deactivated mid-wait.
    return _triggered && _routine && Engine::Current().Routines().IsRunning(_routine.id);
}

void Delay::Action() {
    if (IsWaiting())
        return;
    _triggered = true;
    _routine = {};
    // A delay of 2 with addRandomValue 0.5 waits 2.5 seconds.
    _routine = StartRoutine(Wait(delay + addRandomValue));
}

Routine Delay::Wait(float seconds) {
    if (useUnscaledTime) {
        co_await WaitForSecondsRealtime{seconds};
    } else {
        co_await WaitForSeconds{seconds};
    }
    // Cleared before the event, so a listener that calls this action again starts a new wait.
    _triggered = false;
    _routine = {};
    onTimeElapsed.Invoke();
}

CK_REGISTER_TYPE(Delay, "Brovik.Core.Actions.OneShot.Delay") {
    type.Base<BaseAction<>>()
        .Field("delay", &Delay::delay)
        .Field("addRandomValue", &Delay::addRandomValue)
        .Field("useUnscaledTime", &Delay::useUnscaledTime)
        .Field("onTimeElapsed", &Delay::onTimeElapsed);
}

}  // namespace ck::framework
