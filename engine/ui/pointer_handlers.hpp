#pragma once
// Pointer handler interfaces. A component opts in to an event by deriving from the matching
// interface; the event system calls it while the component is enabled on an active entity.
//
// Down goes to the nearest entity, from the one under the pointer up through its ancestors,
// with a down handler; up and drag go to the entity that was pressed (or picked for the
// drag); a click only when the pointer is released over the pressed entity. Enter and exit
// go to every entity the pointer comes onto or leaves, ancestors included.
#include <functional>
#include <vector>

#include "engine/core/engine.hpp"
#include "engine/core/entity.hpp"
#include "engine/core/transform.hpp"
#include "engine/ui/pointer_event_data.hpp"

namespace ck {

// Makes sure the event system of the current engine exists (each interface does it when
// made, so components that want pointer events get them).
void EnsureEventSystem();

struct PointerHandlerInterface {
    PointerHandlerInterface() { EnsureEventSystem(); }
    virtual ~PointerHandlerInterface() = default;
};

class IPointerDownHandler : public virtual PointerHandlerInterface {
  public:
    virtual void OnPointerDown(PointerEventData& eventData) = 0;
};
class IPointerUpHandler : public virtual PointerHandlerInterface {
  public:
    virtual void OnPointerUp(PointerEventData& eventData) = 0;
};
class IPointerClickHandler : public virtual PointerHandlerInterface {
  public:
    virtual void OnPointerClick(PointerEventData& eventData) = 0;
};
class IBeginDragHandler : public virtual PointerHandlerInterface {
  public:
    virtual void OnBeginDrag(PointerEventData& eventData) = 0;
};
class IDragHandler : public virtual PointerHandlerInterface {
  public:
    virtual void OnDrag(PointerEventData& eventData) = 0;
};
class IEndDragHandler : public virtual PointerHandlerInterface {
  public:
    virtual void OnEndDrag(PointerEventData& eventData) = 0;
};
class IPointerEnterHandler : public virtual PointerHandlerInterface {
  public:
    virtual void OnPointerEnter(PointerEventData& eventData) = 0;
};
class IPointerExitHandler : public virtual PointerHandlerInterface {
  public:
    virtual void OnPointerExit(PointerEventData& eventData) = 0;
};

// Delivering events to handler components.
class ExecuteEvents {
  public:
    // Whether the entity has an enabled component implementing H.
    template <class H>
    static bool CanHandle(const Entity& entity) {
        for (const auto& c : entity.Components()) {
            if (ComponentCast<H>(c.get()) && c->IsActiveAndEnabled() && !c->IsDestroyPending())
                return true;
        }
        return false;
    }

    // The entity itself or its nearest ancestor that can handle H; nullptr when none can.
    template <class H>
    static Entity* GetEventHandler(Entity* start) {
        for (Transform* t = start ? &start->GetTransform() : nullptr; t; t = t->Parent()) {
            if (CanHandle<H>(t->GetEntity()))
                return &t->GetEntity();
        }
        return nullptr;
    }

    // Calls `fn` on every enabled H of the entity (each guarded: an exception is logged
    // and the others still run). True when there was at least one.
    template <class H, class Fn>
    static bool Execute(Entity* target, Fn&& fn) {
        if (!target)
            return false;
        std::vector<RefBase> handlers;
        for (const auto& c : target->Components()) {
            if (ComponentCast<H>(c.get()) && c->IsActiveAndEnabled() && !c->IsDestroyPending())
                handlers.emplace_back(c.get());
        }
        for (RefBase& ref : handlers) {
            auto* c = static_cast<Component*>(ref.GetObject());
            if (!c || !c->IsActiveAndEnabled())
                continue;
            Engine::Guard(c, [&] { fn(*ComponentCast<H>(c)); });
        }
        return !handlers.empty();
    }

    // Execute on GetEventHandler<H>(start); returns the entity that handled it.
    template <class H, class Fn>
    static Entity* ExecuteHierarchy(Entity* start, Fn&& fn) {
        Entity* target = GetEventHandler<H>(start);
        if (target)
            Execute<H>(target, std::forward<Fn>(fn));
        return target;
    }
};

}  // namespace ck
