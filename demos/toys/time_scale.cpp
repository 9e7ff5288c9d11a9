/*
 * Sets the engine's global time scale through operations that scene wiring can call; `active`
 * gates only the slowdown.
 */
#include "demos/toys/time_scale.hpp"

#include "engine/core/time.hpp"
#include "engine/core/type_registry.hpp"

namespace ck::demos {

void TimeScale::Slow() {
    if (active)
        Time::SetTimeScale(slowTime);
}

void TimeScale::Reset() {
    // Not gated, so a component switched off during slow motion can still restore normal time.
    Time::SetTimeScale(1.0f);
}

CK_REGISTER_TYPE(TimeScale, "Demos.TimeScale") {
    type.Base<Component>()
        .Field("active", &TimeScale::active)
        .Field("slowTime", &TimeScale::slowTime)
        .Operation("SetActive", &TimeScale::SetActive)
        .Operation("Slow", &TimeScale::Slow)
        .Operation("Reset", &TimeScale::Reset);
}

}  // namespace ck::demos
