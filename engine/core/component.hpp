#pragma once
// Components: behaviour attached to an entity, driven through the engine's life cycle.
//
// Override only the callbacks you need. The engine visits a tick (Update, FixedUpdate,
// LateUpdate) only for component types that override it, so an empty tick costs nothing.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/object.hpp"
#include "engine/core/routine.hpp"

namespace ck {

class Component;
namespace detail {
void SetTickMask(Component& component, std::uint8_t mask);
}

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

  private:
    friend class Entity;
    friend class Engine;
    friend class TickList;
    friend void detail::SetTickMask(Component&, std::uint8_t);

    Entity* entity_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool callbacksEnabled_ = false;  // OnEnable was called and OnDisable not since
    bool startQueued_ = false;
    std::uint8_t tickMask_ = 0;
    std::int32_t tickIndex_[3] = {-1, -1, -1};
    std::int32_t registryIndex_ = -1;
    std::int32_t startIndex_ = -1;
    std::vector<std::pair<std::string, std::uint64_t>> invokes_;  // by Invoke, with names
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
}  // namespace detail

// Makes a component of type T with its tick mask; the caller attaches it.
template <class T>
std::unique_ptr<T> MakeComponent() {
    auto component = std::make_unique<T>();
    detail::SetTickMask(*component, detail::TickMaskOf<T>());
    return component;
}

}  // namespace ck
