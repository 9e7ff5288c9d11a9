/*
 * Carries out the parts of a component that depend on its entity and the engine: enabling,
 * starting, routines and calls by name after a delay. Enabling and starting each change one half
 * of CanTick and then pass the result on to the engine's tick lists, so the frame loops can decide
 * from the list alone. A delayed call is an ordinary routine whose id is kept in a side table
 * keyed by component address, and hasInvokes_ tells whether that table has an entry. The detail
 * functions number component types from 1 and keep tables indexed by those numbers, for tick loops
 * and remembered casts.
 */
#include "engine/core/component.hpp"

#include <algorithm>
#include <typeindex>
#include <unordered_map>

#include "engine/core/engine.hpp"
#include "engine/core/entity.hpp"
#include "engine/core/log.hpp"
#include "engine/core/type_registry.hpp"

namespace ck {

namespace detail {
void SetTickMask(Component& component, std::uint8_t mask) {
    component.tickMask_ = mask;
}

void SetTypeSlot(Component& component, std::uint32_t slot) {
    component.typeSlot_ = slot;
}

std::uint32_t ComponentTypeSlot(const std::type_info& type) {
    // Never destroyed: components with static storage may be looked up at exit.
    static auto* slots = new std::unordered_map<std::type_index, std::uint32_t>();
    auto [it, added] = slots->try_emplace(std::type_index(type), 0u);
    // The placeholder is already in the map here, so size() counts the new type: the first type
    // gets 1, the second 2. That leaves 0 free for "not yet known", and since nothing is erased a
    // slot never changes.
    if (added)
        it->second = static_cast<std::uint32_t>(slots->size());
    return it->second;
}

namespace {
std::vector<TickRunner>& Runners(int phase) {
    static auto* runners = new std::vector<TickRunner>[3];
    return runners[phase];
}
}  // namespace

void SetTickRunners(std::uint32_t slot, TickRunner update, TickRunner fixedUpdate,
                    TickRunner lateUpdate) {
    const TickRunner each[3] = {update, fixedUpdate, lateUpdate};
    for (int p = 0; p < 3; ++p) {
        std::vector<TickRunner>& list = Runners(p);
        // Slots in between are filled with nullptr, which reads as "no runner": slot 5 on an empty
        // list makes six entries, five of them null.
        if (list.size() <= slot)
            list.resize(slot + 1, nullptr);
        list[slot] = each[p];
    }
}

TickRunner TickRunnerFor(int phase, std::uint32_t slot) {
    const std::vector<TickRunner>& list = Runners(phase);
    return slot < list.size() ? list[slot] : nullptr;
}

void LogTickError(const std::exception& error, const Component* context) {
    LogCallbackError(error, context);
}

void LogTickUnknownError(const Component* context) {
    LogCallbackUnknownError(context);
}

void RememberCast(CastTable& table, std::uint32_t slot, std::int32_t offset) {
    // Growth from an empty table for slot 3 gives max(4, 8) = 8 entries; slot 8 then gives max(9,
    // 24) = 24.
    if (slot >= table.size) {
        // Room for every slot known so far, and a few more.
        const std::uint32_t size = std::max(slot + 1, table.size * 2 + 8);
        auto* grown = new std::int32_t[size];
        // New entries must say "unknown" rather than hold garbage, because ComponentCast takes any
        // larger value as an answer and skips the real cast.
        std::fill(grown, grown + size, kCastUnknown);
        std::copy(table.offsets, table.offsets + table.size, grown);
        delete[] table.offsets;
        table.offsets = grown;
        table.size = size;
    }
    table.offsets[slot] = offset;
}
}  // namespace detail

namespace {
// Pending Invoke calls (operation name, routine id) of the components that have any: few
// components use them, and every component is smaller for not carrying the list.
using InvokeList = std::vector<std::pair<std::string, std::uint64_t>>;
std::unordered_map<const Component*, InvokeList>& InvokeTable() {
    static auto* table = new std::unordered_map<const Component*, InvokeList>();
    return *table;
}
}  // namespace

// The table is keyed by address and the pools hand freed blocks out again, so an entry left behind
// would be joined to the calls of a later component at the same address.
Component::~Component() {
    if (hasInvokes_)
        InvokeTable().erase(this);
}

void Component::ClearInvokes() {
    if (hasInvokes_) {
        InvokeTable().erase(this);
        hasInvokes_ = false;
    }
}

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
    // Outside a running scene, on an inactive entity or before Awake, only the flag changes and no
    // callback runs.
    if (!entity_ || !entity_->GetScene() || !entity_->GetScene()->IsRunning())
        return;
    if (!entity_->ActiveInHierarchy() || !awoken_)
        return;
    if (enabled && !callbacksEnabled_) {
        // The state changes before the callback, so an OnEnable that disables its own component
        // finds callbacksEnabled_ set and gets its matching OnDisable.
        SetCallbacksEnabled(true);
        Engine::Guard(this, [&] { OnEnable(); });
        if (!started_)
            Engine::Current().QueueStart(*this);
    } else if (!enabled && callbacksEnabled_) {
        SetCallbacksEnabled(false);
        Engine::Guard(this, [&] { OnDisable(); });
    }
}

void Component::SetCallbacksEnabled(bool enabled) {
    callbacksEnabled_ = enabled;
    SyncTickEntries();
}

void Component::MarkStarted() {
    started_ = true;
    SyncTickEntries();
}

void Component::SyncTickEntries() {
    // Only a listed component has entries, and listing needs the engine that holds them.
    if (tickIndex_[0] >= 0 || tickIndex_[1] >= 0 || tickIndex_[2] >= 0)
        Engine::Current().SyncTickEntries(*this);
}

RoutineHandle Component::StartRoutine(Routine routine) {
    if (!routine.Valid())
        return {};
    if (!entity_ || !entity_->ActiveInHierarchy()) {
        // Matches the rule that routines end with their entity's activity.
        Log::Error("Routine could not be started because the entity is inactive", this);
        return {};
    }
    return RoutineHandle{Engine::Current().Routines().Start(*this, std::move(routine))};
}

void Component::StopRoutine(RoutineHandle handle) {
    // Current throws when no engine exists, so a handle stopped after shutdown has to be caught
    // here.
    if (handle && Engine::HasCurrent())
        Engine::Current().Routines().Stop(handle.id);
}

void Component::StopAllRoutines() {
    if (Engine::HasCurrent())
        Engine::Current().Routines().StopAll(*this);
    ClearInvokes();
}

namespace {
// The operation name is taken by value because the coroutine outlives the caller's string_view. A
// delay of 2 with a repeat of 0.5 waits 2 s, calls, then waits 0.5 s before each further call; a
// repeat of 0 ends after the first.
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
    // Checking the name up front reports a wrong one at the call itself instead of later, inside
    // the routine.
    if (!type || !type->FindOperation(operation)) {
        Log::Error(fmt::format("Trying to Invoke method: {}.{} couldn't be called.", TypeName(),
                               operation),
                   this);
        return;
    }
    RoutineHandle h = StartRoutine(InvokeLater(this, std::string(operation), delay, repeatRate));
    if (h) {
        InvokeTable()[this].emplace_back(std::string(operation), h.id);
        hasInvokes_ = true;
    }
}

void Component::CancelInvoke() {
    // With hasInvokes_ set the lookup below finds an existing entry; without this test operator[]
    // would create an empty one.
    if (!Engine::HasCurrent() || !hasInvokes_)
        return;
    for (auto& [name, id] : InvokeTable()[this])
        Engine::Current().Routines().Stop(id);
    ClearInvokes();
}

void Component::CancelInvoke(std::string_view operation) {
    if (!Engine::HasCurrent() || !hasInvokes_)
        return;
    InvokeList& list = InvokeTable()[this];
    std::erase_if(list, [&](const auto& entry) {
        if (entry.first != operation)
            return false;
        Engine::Current().Routines().Stop(entry.second);
        return true;
    });
    // An emptied list is dropped so that hasInvokes_ keeps meaning "has an entry in the table".
    if (list.empty())
        ClearInvokes();
}

bool Component::IsInvoking() const {
    if (!Engine::HasCurrent() || !hasInvokes_)
        return false;
    // Ids of finished calls stay in the list until cancelled, so an entry alone proves nothing and
    // each id is checked against the running routines.
    for (const auto& [name, id] : InvokeTable()[this]) {
        if (Engine::Current().Routines().IsRunning(id))
            return true;
    }
    return false;
}

}  // namespace ck
