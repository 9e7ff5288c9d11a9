#include "demos/wiring/wiring_components.hpp"

#include <fmt/format.h>

#include "engine/core/log.hpp"
#include "engine/core/time.hpp"
#include "engine/core/type_registry.hpp"

namespace ck {

void IntervalTimer::Update() {
    if (interval <= 0 || (!repeat && ticks_ > 0))
        return;
    elapsed_ += Time::DeltaTime();
    // Frame deltas are floats: a hair of tolerance keeps 60 frames of 1/60 s one second.
    if (elapsed_ + 1e-5 >= interval) {
        elapsed_ -= interval;
        if (elapsed_ < 0)
            elapsed_ = 0;
        ++ticks_;
        onElapsed.Invoke(ticks_);
    }
}

void IntervalTimer::Restart() {
    elapsed_ = 0;
    ticks_ = 0;
}

void Counter::SetCount(int value) {
    if (value == count)
        return;
    count = value;
    onChanged.Invoke(count);
    if (target != 0 && count == target)
        onReached.Invoke();
}

void LogMessage::Write() {
    Log::Info(message, this);
}

void LogMessage::WriteText(const std::string& text) {
    Log::Info(text, this);
}

void LogMessage::WriteNumber(int number) {
    Log::Info(fmt::format("{}{}", message, number), this);
}

CK_REGISTER_TYPE(IntervalTimer, "Casualkit.Wiring.IntervalTimer") {
    type.Base<Component>()
        .Field("interval", &IntervalTimer::interval)
        .Field("repeat", &IntervalTimer::repeat)
        .Field("onElapsed", &IntervalTimer::onElapsed)
        .Operation("Restart", &IntervalTimer::Restart);
}

CK_REGISTER_TYPE(Counter, "Casualkit.Wiring.Counter") {
    type.Base<Component>()
        .Field("count", &Counter::count)
        .Field("target", &Counter::target)
        .Field("onChanged", &Counter::onChanged)
        .Field("onReached", &Counter::onReached)
        .Operation("Increment", &Counter::Increment)
        .Operation("Add", &Counter::Add)
        .Operation("SetCount", &Counter::SetCount)
        .Operation("ResetCount", &Counter::ResetCount);
}

CK_REGISTER_TYPE(LogMessage, "Casualkit.Wiring.LogMessage") {
    type.Base<Component>()
        .Field("message", &LogMessage::message)
        .Operation("Write", &LogMessage::Write)
        .Operation("WriteText", &LogMessage::WriteText)
        .Operation("WriteNumber", &LogMessage::WriteNumber);
}

}  // namespace ck
