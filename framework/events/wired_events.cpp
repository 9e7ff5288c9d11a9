/*
 * Registers the event types that component fields are declared with, so scene data can name them.
 * The bodies are empty because the event classes add no fields. Registration goes by exact type:
 * WiredEventInt is covered here, a bare WiredEvent<int> is not.
 */
#include "engine/core/type_registry.hpp"
#include "framework/events/wired_event.hpp"

namespace ck::framework {

CK_REGISTER_RECORD(WiredEvent<>, "Brovik.Core.Events.WiredEvent") {}
CK_REGISTER_RECORD(WiredEventCollider, "Brovik.Core.Events.WiredEventCollider") {}
CK_REGISTER_RECORD(WiredEventCollision, "Brovik.Core.Events.WiredEventCollision") {}
CK_REGISTER_RECORD(WiredEventFloat, "Brovik.Core.Events.WiredEventFloat") {}
CK_REGISTER_RECORD(WiredEventEntity, "Brovik.Core.Events.WiredEventEntity") {}
CK_REGISTER_RECORD(WiredEventInt, "Brovik.Core.Events.WiredEventInt") {}
CK_REGISTER_RECORD(WiredEventPointer, "Brovik.Core.Events.WiredEventPointer") {}
CK_REGISTER_RECORD(WiredEventVector2, "Brovik.Core.Events.WiredEventVector2") {}
CK_REGISTER_RECORD(WiredEventVector3, "Brovik.Core.Events.WiredEventVector3") {}

}  // namespace ck::framework
