/*
 * Implements three components that scene wiring can join: a timer and a counter raise events, and
 * a logger has an operation for each of several argument types. The timer adds up game time in
 * Update and passes on its tick count. The counter's operations all go through SetCount, so its
 * listeners hear of real changes only.
 */
#include "demos/wiring/wiring_components.hpp"

#include <fmt/format.h>

#include "engine/core/log.hpp"
#include "engine/core/time.hpp"
#include "engine/core/type_registry.hpp"

namespace ck {

void IntervalTimer::Update() {
    // An interval of zero or less turns the timer off. A timer that doesn't repeat stops after its
    // first tick until Restart clears the count.
    if (interval <= 0 || (!repeat && ticks_ > 0))
        return;
    elapsed_ += Time::DeltaTime();
    // Frame deltas are floats: a hair of tolerance keeps 60 frames of 1/60 s one second.
    if (elapsed_ + 1e-5 >= interval) {
        // Keeps the overshoot so the rate doesn't drift: with interval 1, an elapsed 1.25 leaves
        // 0.25. At most one tick fires per frame, so a backlog is worked off over later frames.
        elapsed_ -= interval;
        // The tolerance can fire a little early, for example at 0.999995 of 1, which would leave a
        // negative remainder.
        if (elapsed_ < 0)
            elapsed_ = 0;
        ++ticks_;
        // Raised last, so a listener that calls Restart leaves the timer properly cleared.
        onElapsed.Invoke(ticks_);
    }
}

void IntervalTimer::Restart() {
    elapsed_ = 0;
    ticks_ = 0;
}

void Counter::SetCount(int value) {
    // An unchanged value raises nothing, which also ends a loop in which a listener sets the count
    // it was just given.
    if (value == count)
        return;
    count = value;
    onChanged.Invoke(count);
    // Reads the field again after onChanged, so a listener that has moved the count off `target`
    // prevents onReached here.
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

void LogMessage::WriteFloat(float value) {
    Log::Info(fmt::format("{}{}", message, value), this);
}

void LogMessage::WriteBool(bool value) {
    Log::Info(fmt::format("{}{}", message, value), this);
}

void LogMessage::WriteString(const std::string& value) {
    Log::Info(message + value, this);
}

void LogMessage::WriteVector2(const glm::vec2& value) {
    Log::Info(fmt::format("{}({}, {})", message, value.x, value.y), this);
}

void LogMessage::WriteVector3(const glm::vec3& value) {
    Log::Info(fmt::format("{}({}, {}, {})", message, value.x, value.y, value.z), this);
}

void LogMessage::WriteEntity(const Ref<Entity>& entity) {
    // A listener may run after the entity it was given is gone: say so rather than throw.
    Entity* e = entity.TryGet();
    Log::Info(message + (e ? e->GetName() : std::string("none")), this);
}

void LogMessage::WriteCollider(const Ref<Collider>& other) {
    Collider* c = other.TryGet();
    Log::Info(message + (c ? c->GetEntity().GetName() : std::string("none")), this);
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
        .Operation("WriteNumber", &LogMessage::WriteNumber)
        .Operation("WriteFloat", &LogMessage::WriteFloat)
        .Operation("WriteBool", &LogMessage::WriteBool)
        .Operation("WriteString", &LogMessage::WriteString)
        .Operation("WriteVector2", &LogMessage::WriteVector2)
        .Operation("WriteVector3", &LogMessage::WriteVector3)
        .Operation("WriteEntity", &LogMessage::WriteEntity)
        .Operation("WriteCollider", &LogMessage::WriteCollider);
}

}  // namespace ck
