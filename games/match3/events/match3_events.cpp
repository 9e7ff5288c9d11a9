/*
 * Registers the module's event types as records by name; the bodies are empty because no fields or
 * operations are added to them here.
 */
#include "games/match3/events/match3_events.hpp"

#include "engine/core/type_registry.hpp"

namespace ck::match3 {

CK_REGISTER_RECORD(WiredEventItemModel, "Match3.WiredEventItemModel") {}
CK_REGISTER_RECORD(WiredEventItemsCollection, "Match3.WiredEventItemsCollection") {}
CK_REGISTER_RECORD(Match3WiredEventVector3, "Match3.Match3WiredEventVector3") {}
CK_REGISTER_RECORD(Match3WiredEventEntity, "Match3.Match3WiredEventEntity") {}
CK_REGISTER_RECORD(Match3WiredEventCollider, "Match3.Match3WiredEventCollider") {}
CK_REGISTER_RECORD(WiredEvent2Points2DInt, "Match3.WiredEvent2Points2DInt") {}

}  // namespace ck::match3
