#pragma once
// The module's typed wired events.
#include "engine/core/entity.hpp"
#include "engine/core/event.hpp"
#include "engine/math/types.hpp"
#include "engine/physics/collider.hpp"
#include "framework/events/wired_event.hpp"
#include "games/match3/model/item_model.hpp"
#include "games/match3/model/items_collection.hpp"

namespace ck::match3 {

// The item that changed places with the dragged one.
class WiredEventItemModel : public framework::WiredEvent<Ref<ItemModel>> {};
class WiredEventItemsCollection : public framework::WiredEvent<ItemsCollection> {};
class Match3WiredEventVector3 : public framework::WiredEvent<Vector3> {};
class Match3WiredEventEntity : public framework::WiredEvent<Ref<Entity>> {};
class Match3WiredEventCollider : public framework::WiredEvent<Ref<Collider>> {};
// Two cells; wired listeners get no argument (the files cannot pass two).
class WiredEvent2Points2DInt : public Event<Vector2Int, Vector2Int> {};

}  // namespace ck::match3
