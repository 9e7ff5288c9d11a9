#pragma once
// Wired events: the engine's multicast events under the names scene data uses.
//
// `WiredEvent<>` takes no argument, `WiredEvent<T>` passes one T to every listener. Listeners
// wired in scene data run first, in wiring order, then those added by code, in the order
// they were added; an exception from a listener leaves the rest of the chain unexecuted.
//
// A field of a typed event is declared with a named subclass so files and messages can name
// its type. Modules declare their own the same way:
//
//   class WiredEventScore : public ck::framework::WiredEvent<int> {};
//   CK_REGISTER_RECORD(WiredEventScore, "Game.Events.WiredEventScore") {}
#include "engine/core/entity.hpp"
#include "engine/core/event.hpp"
#include "engine/math/types.hpp"
#include "engine/physics/collider.hpp"
#include "engine/physics/collision.hpp"
#include "engine/ui/pointer_event_data.hpp"

namespace ck::framework {

template <class... T>
class WiredEvent : public Event<T...> {
    static_assert(sizeof...(T) <= 1, "a wired event passes at most one argument");
};

// The other collider of a trigger contact.
class WiredEventCollider : public WiredEvent<Ref<Collider>> {};
// One side's record of a contact.
class WiredEventCollision : public WiredEvent<Collision> {};
class WiredEventFloat : public WiredEvent<float> {};
class WiredEventEntity : public WiredEvent<Ref<Entity>> {};
class WiredEventInt : public WiredEvent<int> {};
// The pointer event data of a touch or click.
class WiredEventPointer : public WiredEvent<PointerEventData> {};
class WiredEventVector2 : public WiredEvent<Vector2> {};
class WiredEventVector3 : public WiredEvent<Vector3> {};

}  // namespace ck::framework
