/*
 * Drives the HUD's timed displays: a coin label that counts, a progress fill that slides and a
 * level timer, and turns a count into a percentage. Each action's StartAction records its starting
 * state and clears its elapsed time before handing over to IterableUpdateAction; Iterate then
 * draws one frame and returns false once it has finished. The coin and progress actions share
 * StepTimed, which advances the elapsed field they pass by reference. The registrations at the end
 * publish fields and operations under text names.
 */
#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <cmath>

#include "engine/core/errors.hpp"
#include "engine/core/time.hpp"
#include "engine/core/type_registry.hpp"
#include "hud/count_to_percent.hpp"
#include "hud/progress_bar_attribute.hpp"
#include "hud/refresh_coin_value_action.hpp"
#include "hud/refresh_progress_amount_action.hpp"
#include "hud/timed_interpolation.hpp"
#include "hud/update_level_timer_action.hpp"

namespace ck::hud {

// --- RefreshCoinValueAction ---

int RefreshCoinValueAction::ParseCoins(std::string_view s) {
    const auto space = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    while (!s.empty() && space(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && space(s.back()))
        s.remove_suffix(1);
    // A second view, so that the error message can still quote the trimmed text with its plus
    // sign.
    std::string_view digits = s;
    // from_chars accepts a leading minus but no plus, so the plus is removed here: "+12" gives 12,
    // while a lone "+" leaves nothing and is rejected below.
    if (!digits.empty() && digits.front() == '+') {
        digits.remove_prefix(1);
        if (!digits.empty() && digits.front() == '-')
            digits = {};  // "+-3"
    }
    int result = 0;
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), result);
    // The end check catches trailing characters: "12a" parses as 12 but stops at the "a". A number
    // too large for int arrives as an error code.
    if (digits.empty() || ec != std::errc() || end != digits.data() + digits.size())
        throw FormatError(fmt::format("The coin label \"{}\" is not an integer", s));
    return result;
}

void RefreshCoinValueAction::StartAction() {
    // Parsed first, so a label that is not an integer throws before the state of an earlier run is
    // touched.
    _currentCoinValue = ParseCoins(text.Get()->GetText());
    // Iterate works from this copy, so a later SetValue does not redirect a count already running.
    _destinationCoinValue = value;
    _currentDeltaTime = 0.0f;
    if (_currentCoinValue != _destinationCoinValue)
        IterableUpdateAction::StartAction();
}

bool RefreshCoinValueAction::Iterate() {
    // From 10 to 20 over 1 second, an elapsed time of 0.25 gives 12.5, which is shown as 12.
    const TimedStep step =
        StepTimed(_currentCoinValue, _destinationCoinValue, _currentDeltaTime, actionTime);
    // nearbyint rounds halves to the even neighbour in the default rounding mode.
    text.Get()->SetText(fmt::format("{}", static_cast<long long>(std::nearbyint(step.value))));
    return !step.finished;
}

// --- ProgressBarAttribute ---

void ProgressBarAttribute::Awake() {
    // Measured once, before Iterate moves the right edge; a later reading could take a shortened
    // fill for the full width.
    RectTransform& fill = *progressBarAmountTransform.Get();
    _initialWidth = fill.GetRect().width;
    _initialOffsetMax = fill.OffsetMax();
}

// --- RefreshProgressAmountAction ---

void RefreshProgressAmountAction::StartAction() {
    const ProgressBarAttribute& bar = *progressBarAttribute.Get();
    // SetProgressValue stores both numbers before it fires onChangeValue, so an action started by
    // that event finds the old and the new percentage here.
    _currentValue = bar.PreviousValue();
    _destinationValue = bar.ProgressValue();
    _currentDeltaTime = 0.0f;
    IterableUpdateAction::StartAction();
}

bool RefreshProgressAmountAction::Iterate() {
    const ProgressBarAttribute& bar = *progressBarAttribute.Get();
    const TimedStep step =
        StepTimed(_currentValue, _destinationValue, _currentDeltaTime, actionTime);
    const auto v = static_cast<float>(step.value);
    const float width = bar.InitialWidth();
    const Vector2 origin = bar.InitialOffsetMax();
    // With a width of 200 and an origin.x of 0, v = 25 gives 50 - 200 = -150, leaving 50 units of
    // fill; v = 100 restores the original offset.
    bar.ProgressBarAmountTransform().Get()->SetOffsetMax(
        Vector2(origin.x + v * width / 100.0f - width, origin.y));
    return !step.finished;
}

// --- UpdateLevelTimerAction ---

std::string UpdateLevelTimerAction::Format(double seconds) {
    // 5.25 splits into 5 and 25, giving "05:25". Truncation keeps the second part below 100, where
    // rounding 5.999 would give "05:100".
    const double whole = std::trunc(seconds);
    const double hundredths = std::trunc((seconds - whole) * 100.0);
    return fmt::format("{:02}:{:02}", static_cast<long long>(whole),
                       static_cast<long long>(hundredths));
}

void UpdateLevelTimerAction::StartAction() {
    _startTime = Time::TimeSinceStart();
    _currentTime = 0.0;
    IterableUpdateAction::StartAction();
}

bool UpdateLevelTimerAction::Iterate() {
    // Taken as a difference from the start time and not summed frame by frame, so rounding errors
    // do not build up.
    _currentTime = Time::TimeSinceStart() - _startTime;
    timerTextValue.Get()->SetText(Format(_currentTime));
    return true;
}

// --- CountToPercent ---

void CountToPercent::SetCount(int count) {
    // With a goal of 8, a count of 2 gives 25, and 10 gives 125, cut to 100. Testing the goal
    // first avoids dividing by zero.
    const float percent =
        goal > 0 ? std::clamp(100.0f * static_cast<float>(count) / static_cast<float>(goal), 0.0f,
                              100.0f)
                 : 0.0f;
    onPercent.Invoke(percent);
}

// --- Registration ---

CK_REGISTER_TYPE(RefreshCoinValueAction, "Brovik.Hud.Actions.RefreshCoinValueAction") {
    type.Base<framework::IterableUpdateAction>()
        .Field("value", &RefreshCoinValueAction::value)
        .Field("text", &RefreshCoinValueAction::text)
        .Field("actionTime", &RefreshCoinValueAction::actionTime)
        .Operation("StartAction", &RefreshCoinValueAction::StartAction)
        .Operation("SetValue", &RefreshCoinValueAction::SetValue);
}

CK_REGISTER_TYPE(ProgressBarAttribute, "Brovik.Hud.Attributes.ProgressBarAttribute") {
    type.Base<framework::BaseAttribute>()
        .Field("progressValue", &ProgressBarAttribute::progressValue)
        .Field("progressBarAmountTransform", &ProgressBarAttribute::progressBarAmountTransform)
        .Field("onChangeValue", &ProgressBarAttribute::onChangeValue)
        .Operation("SetProgressValue", &ProgressBarAttribute::SetProgressValue);
}

CK_REGISTER_TYPE(RefreshProgressAmountAction, "Brovik.Hud.Actions.RefreshProgressAmountAction") {
    type.Base<framework::IterableUpdateAction>()
        .Field("progressBarAttribute", &RefreshProgressAmountAction::progressBarAttribute)
        .Field("actionTime", &RefreshProgressAmountAction::actionTime)
        .Operation("StartAction", &RefreshProgressAmountAction::StartAction);
}

CK_REGISTER_TYPE(UpdateLevelTimerAction, "Brovik.Hud.Actions.UpdateLevelTimerAction") {
    type.Base<framework::IterableUpdateAction>()
        .Field("timerTextValue", &UpdateLevelTimerAction::timerTextValue)
        .Operation("StartAction", &UpdateLevelTimerAction::StartAction);
}

// A plain Component with no frame loop: it acts only when SetCount is called.
CK_REGISTER_TYPE(CountToPercent, "Casualkit.Hud.CountToPercent") {
    type.Base<Component>()
        .Field("goal", &CountToPercent::goal)
        .Field("onPercent", &CountToPercent::onPercent)
        .Operation("SetCount", &CountToPercent::SetCount);
}

}  // namespace ck::hud
