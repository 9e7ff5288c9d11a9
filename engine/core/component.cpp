/*
 * Keeps a component's enabled flag in step with its OnEnable and OnDisable callbacks, and runs its
 * routines and delayed calls through the current Engine. SetEnabled calls back only for an awoken
 * component on an active entity in a running scene; otherwise just the flag changes. A delayed
 * call is an ordinary routine that runs a registered operation by name, and `invokes_` keeps its
 * id so it can be cancelled by that name.
 */
#include "engine/core/component.hpp"

#include <algorithm>

#include "engine/core/engine.hpp"
#include "engine/core/entity.hpp"
#include "engine/core/log.hpp"
#include "engine/core/type_registry.hpp"

namespace ck {

namespace detail {
// Must happen before the component is registered, because Engine::RegisterComponent reads the mask
// to choose its tick lists.
void SetTickMask(Component& component, std::uint8_t mask) {
    component.tickMask_ = mask;
}
}  // namespace detail

Component::~Component() = default;

Transform& Component::GetTransform() const {
    return entity_->GetTransform();
}

std::string_view Component::Name() const {
    return entity_ ? entity_->Name() : std::string_view();
}

bool Component::IsActiveAndEnabled() const {
    return enabled_ && entity_ && entity_->ActiveInHierarchy();
}

void Component::SetEnabled(bool enabled) {
    if (enabled_ == enabled)
        return;
    enabled_ = enabled;
    if (!entity_ || !entity_->GetScene() || !entity_->GetScene()->IsRunning())
        return;
    if (!entity_->ActiveInHierarchy() || !awoken_)
        return;
    // The flag flips before the callback, so a SetEnabled call made inside OnEnable or OnDisable
    // sees the new state and the two stay paired.
    if (enabled && !callbacksEnabled_) {
        callbacksEnabled_ = true;
        Engine::Guard(this, [&] { OnEnable(); });
        if (!started_)
            Engine::Current().QueueStart(*this);
    } else if (!enabled && callbacksEnabled_) {
        callbacksEnabled_ = false;
        Engine::Guard(this, [&] { OnDisable(); });
    }
}

RoutineHandle Component::StartRoutine(Routine routine) {
    if (!routine.Valid())
        return {};
    // Only the entity's activity counts; a disabled component can still start routines.
    if (!entity_ || !entity_->ActiveInHierarchy()) {
        // Matches the rule that routines end with their entity's activity.
        Log::Error("Routine could not be started because the entity is inactive", this);
        return {};
    }
    return RoutineHandle{Engine::Current().Routines().Start(*this, std::move(routine))};
}

void Component::StopRoutine(RoutineHandle handle) {
    if (handle && Engine::HasCurrent())
        Engine::Current().Routines().Stop(handle.id);
}

void Component::StopAllRoutines() {
    if (Engine::HasCurrent())
        Engine::Current().Routines().StopAll(*this);
    // Delayed calls are routines of this component too, so their ids are stale now.
    invokes_.clear();
}

namespace {
// `op` is held by value because the coroutine outlives the caller's text. With delay 2 and repeat
// 0.5 the calls come at about 2, 2.5 and 3 seconds; a repeat of 0 or less ends after one call.
Routine InvokeLater(Component* self, std::string op, float delay, float repeat) {
    if (delay > 0) {
        co_await WaitForSeconds{delay};
    } else {
        co_await NextFrame();
    }
    while (true) {
        const TypeInfo* type = self->Type();
        if (!type)
            throw ArgumentError("Invoke needs a registered component type");
        type->Invoke(*self, op);
        if (repeat <= 0)
            co_return;
        co_await WaitForSeconds{repeat};
    }
}
}  // namespace

void Component::Invoke(std::string_view operation, float delay) {
    InvokeRepeating(operation, delay, 0.0f);
}

void Component::InvokeRepeating(std::string_view operation, float delay, float repeatRate) {
    const TypeInfo* type = Type();
    // Checking the name here reports a bad one at the call instead of after the delay.
    if (!type || !type->FindOperation(operation)) {
        Log::Error(fmt::format("Trying to Invoke method: {}.{} couldn't be called.", TypeName(),
                               operation),
                   this);
        return;
    }
    RoutineHandle h = StartRoutine(InvokeLater(this, std::string(operation), delay, repeatRate));
    if (h)
        invokes_.emplace_back(std::string(operation), h.id);
}

void Component::CancelInvoke() {
    if (!Engine::HasCurrent())
        return;
    for (auto& [name, id] : invokes_)
        Engine::Current().Routines().Stop(id);
    invokes_.clear();
}

void Component::CancelInvoke(std::string_view operation) {
    if (!Engine::HasCurrent())
        return;
    std::erase_if(invokes_, [&](const auto& entry) {
        if (entry.first != operation)
            return false;
        Engine::Current().Routines().Stop(entry.second);
        return true;
    });
}

bool Component::IsInvoking() const {
    if (!Engine::HasCurrent())
        return false;
    // An entry outlives its finished routine, so only the scheduler can tell whether a call is
    // still to come.
    for (const auto& [name, id] : invokes_) {
        if (Engine::Current().Routines().IsRunning(id))
            return true;
    }
    return false;
}

}  // namespace ck
