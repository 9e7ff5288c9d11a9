#pragma once
// Components: behaviour attached to an entity, driven through the engine's life cycle.
//
// Override only the callbacks you need. The engine visits a tick (Update, FixedUpdate,
// LateUpdate) only for component types that override it, so an empty tick costs nothing.
#include <cstddef>
#include <cstdint>
#include <exception>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/component_cast.hpp"
#include "engine/core/component_pool.hpp"
#include "engine/core/object.hpp"
#include "engine/core/routine.hpp"

namespace ck {

class Component;
namespace detail {
void SetTickMask(Component& component, std::uint8_t mask);
void SetTypeSlot(Component& component, std::uint32_t slot);
}  // namespace detail

class Entity;
class Transform;

enum TickFlags : std::uint8_t {
    kTickUpdate = 1,
    kTickFixedUpdate = 2,
    kTickLateUpdate = 4,
};
enum TickPhase : int { kPhaseUpdate = 0, kPhaseFixedUpdate = 1, kPhaseLateUpdate = 2 };

class Component : public Object {
  public:
    Component() = default;
    ~Component() override;

    // Components live in pools by size (component_pool.hpp), so that the tick loops walk
    // memory in order.
    static void* operator new(std::size_t size) { return detail::AllocateComponent(size); }
    static void operator delete(void* block, std::size_t size) noexcept {
        detail::FreeComponent(block, size);
    }
    static void* operator new(std::size_t size, std::align_val_t align) {
        return ::operator new(size, align);
    }
    static void operator delete(void* block, std::size_t, std::align_val_t align) noexcept {
        ::operator delete(block, align);
    }

    Entity& GetEntity() const { return *entity_; }
    Transform& GetTransform() const;
    std::string_view Name() const override;

    // A disabled component gets no ticks; its entity's state is untouched.
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    bool IsActiveAndEnabled() const;

    // Shortcuts to the entity's components.
    template <class T>
    T* GetComponent() const;
    template <class T>
    std::vector<T*> GetComponents() const;

    // --- Life cycle; called by the engine, in this order. ---
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void FixedUpdate() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationQuit() {}

    // --- Routines. ---
    RoutineHandle StartRoutine(Routine routine);
    void StopRoutine(RoutineHandle handle);
    void StopAllRoutines();
    // Calls the registered no-argument operation `operation` after `delay` scaled seconds.
    void Invoke(std::string_view operation, float delay);
    void InvokeRepeating(std::string_view operation, float delay, float repeatRate);
    void CancelInvoke();
    void CancelInvoke(std::string_view operation);
    bool IsInvoking() const;

    bool HasAwoken() const { return awoken_; }
    bool HasStarted() const { return started_; }
    std::uint8_t TickMask() const { return tickMask_; }
    // What the tick loop checks: started and live (active, enabled, not being torn down).
    bool CanTick() const { return started_ && callbacksEnabled_; }
    // The dense number of this object's C++ type (see component_cast.hpp); 0 until attached.
    std::uint32_t TypeSlot() const { return typeSlot_; }

  private:
    friend class Entity;
    friend class Engine;
    friend void detail::SetTickMask(Component&, std::uint8_t);
    friend void detail::SetTypeSlot(Component&, std::uint32_t);

    void ClearInvokes();
    // The two halves of CanTick change only through these, which keep the engine's tick
    // lists (which carry CanTick so the walk need not read the component) in step.
    void SetCallbacksEnabled(bool enabled);
    void MarkStarted();
    void SyncTickEntries();

    // Small fields first, so that they share the tail of Object's and the whole stays
    // small: the tick loops stream through components (see component_pool.hpp).
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool callbacksEnabled_ = false;  // OnEnable was called and OnDisable not since
    bool startQueued_ = false;
    bool hasInvokes_ = false;  // an entry in the table of pending Invoke calls
    std::uint8_t tickMask_ = 0;
    std::int32_t tickIndex_[3] = {-1, -1, -1};
    std::int32_t registryIndex_ = -1;
    std::int32_t startIndex_ = -1;
    std::uint32_t typeSlot_ = 0;
    Entity* entity_ = nullptr;
};

namespace detail {
template <class T>
constexpr std::uint8_t TickMaskOf() {
    std::uint8_t mask = 0;
    if constexpr (!std::is_same_v<decltype(&T::Update), void (Component::*)()>)
        mask |= kTickUpdate;
    if constexpr (!std::is_same_v<decltype(&T::FixedUpdate), void (Component::*)()>)
        mask |= kTickFixedUpdate;
    if constexpr (!std::is_same_v<decltype(&T::LateUpdate), void (Component::*)()>)
        mask |= kTickLateUpdate;
    return mask;
}
// Sets the tick mask of a freshly made component of type T.
void SetTickMask(Component& component, std::uint8_t mask);

// One entry of a tick list: the component with what the walk decides on, so that passing
// over a component that cannot tick, or noticing where a stretch of one type ends, reads
// only the list. `key` is the type slot shifted left by one with CanTick in the low bit;
// 0 once the component has left the list.
struct TickEntry {
    Component* component = nullptr;
    std::uint32_t key = 0;
};
constexpr std::uint32_t TickKey(std::uint32_t slot, bool canTick) {
    return (slot << 1) | (canTick ? 1u : 0u);
}

// Runs one phase's ticks for the stretch of a tick list that starts at `from` and holds
// components of one C++ type (removed entries and components that cannot tick yet are
// passed over), and returns where the stretch ends. Each ticking type has one per phase it
// ticks in: its loop calls the type's own tick directly, so a stretch of one type costs what
// a plain loop over those objects costs, while the list keeps creation order across types.
using TickRunner = std::size_t (*)(std::vector<TickEntry>& list, std::size_t from);
void SetTickRunners(std::uint32_t slot, TickRunner update, TickRunner fixedUpdate,
                    TickRunner lateUpdate);
TickRunner TickRunnerFor(int phase, std::uint32_t slot);  // nullptr when there is none

void LogTickError(const std::exception& error, const Component* context);
void LogTickUnknownError(const Component* context);

template <class T, int Phase>
std::size_t RunTicksOf(std::vector<TickEntry>& list, std::size_t i) {
    const std::uint32_t slot = ComponentTypeSlotOf<T>();
    const std::uint32_t ready = TickKey(slot, true);
    const std::uint32_t waiting = TickKey(slot, false);
    // Index loop: a tick may add components (the list grows; new ones wait for Start).
    for (; i < list.size(); ++i) {
        const std::uint32_t key = list[i].key;
        if (key == ready) [[likely]] {
            // The dynamic type is exactly T (MakeComponent made it), so T's own tick is the
            // one a virtual call would reach.
            T* t = static_cast<T*>(list[i].component);
            try {
                if constexpr (Phase == kPhaseUpdate)
                    t->T::Update();
                else if constexpr (Phase == kPhaseFixedUpdate)
                    t->T::FixedUpdate();
                else
                    t->T::LateUpdate();
            } catch (const std::exception& e) {
                LogTickError(e, t);
            } catch (...) {
                LogTickUnknownError(t);
            }
        } else if (key != waiting && key != 0) {
            break;
        }
    }
    return i;
}

// The type slot of T, with T's tick runners known to the engine.
template <class T>
std::uint32_t TickingTypeSlotOf() {
    static const std::uint32_t slot = [] {
        const std::uint32_t s = ComponentTypeSlotOf<T>();
        constexpr std::uint8_t mask = TickMaskOf<T>();
        SetTickRunners(s, (mask & kTickUpdate) ? &RunTicksOf<T, kPhaseUpdate> : nullptr,
                       (mask & kTickFixedUpdate) ? &RunTicksOf<T, kPhaseFixedUpdate> : nullptr,
                       (mask & kTickLateUpdate) ? &RunTicksOf<T, kPhaseLateUpdate> : nullptr);
        return s;
    }();
    return slot;
}
}  // namespace detail

// Makes a component of type T with its tick mask; the caller attaches it.
template <class T>
std::unique_ptr<T> MakeComponent() {
    auto component = std::make_unique<T>();
    detail::SetTickMask(*component, detail::TickMaskOf<T>());
    detail::SetTypeSlot(*component, detail::TickingTypeSlotOf<T>());
    return component;
}

namespace detail {
template <class T>
T* ComponentCastSlow(Component* c) {
    T* t = dynamic_cast<T*>(c);
    if (c->TypeSlot() != 0) {
        RememberCast(gCastTable<T>, c->TypeSlot(),
                     t ? static_cast<std::int32_t>(reinterpret_cast<const char*>(t) -
                                                   reinterpret_cast<const char*>(c))
                       : kCastNone);
    }
    return t;
}
}  // namespace detail

// The component as a T (a subclass or an interface it implements), or nullptr: what
// dynamic_cast answers, in constant time after the first question for its type.
template <class T>
T* ComponentCast(Component* c) {
    if constexpr (std::is_base_of_v<T, Component>) {
        return c;
    } else {
        const detail::CastTable& table = detail::gCastTable<T>;
        const std::uint32_t slot = c->TypeSlot();
        if (slot < table.size) {
            const std::int32_t offset = table.offsets[slot];
            if (offset > detail::kCastNone)
                return reinterpret_cast<T*>(reinterpret_cast<char*>(c) + offset);
            if (offset == detail::kCastNone)
                return nullptr;
        }
        return detail::ComponentCastSlow<T>(c);
    }
}
template <class T>
const T* ComponentCast(const Component* c) {
    return ComponentCast<T>(const_cast<Component*>(c));
}

}  // namespace ck
