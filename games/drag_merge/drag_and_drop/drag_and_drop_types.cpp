// Registered names of the drag-and-drop types, as scene files use them.
#include "engine/core/type_registry.hpp"
#include "games/drag_merge/drag_and_drop/drag_and_drop_actions.hpp"
#include "games/drag_merge/drag_and_drop/draggable_attribute.hpp"
#include "games/drag_merge/drag_and_drop/placement_attributes.hpp"

namespace ck::drag_merge {

// Labels and numbers mirror the enumerators in the header. They must change together, or a name
// would select the wrong plane normal in DragAction.
CK_REGISTER_ENUM(DragPlaneOrientation,
                 "Brovik.DragMergeMatch.Attributes.DragAndDrop.DragPlaneOrientation",
                 {{"Camera", 0}, {"Object", 1}});

// The empty body registers the type by name, with no fields of its own.
CK_REGISTER_RECORD(WiredEventPlaceableAttribute,
                   "Brovik.DragMergeMatch.Events.WiredEventPlaceableAttribute") {}
// Same form as above, for an event that carries a slot instead of an item.
CK_REGISTER_RECORD(WiredEventPlaceholderAttribute,
                   "Brovik.DragMergeMatch.Events.WiredEventPlaceholderAttribute") {}
// This one derives from Event, not WiredEvent, and is the type of a slot's onOverflow.
CK_REGISTER_RECORD(
    WiredEventPlaceableAttributePlaceholderAttribute,
    "Brovik.DragMergeMatch.Events.WiredEventPlaceableAttributePlaceholderAttribute") {}

// The holding pointer, the last event and the live clone are runtime state and have no field here.
// The clone can still be set by name through SetShadowClone, while the template it is made from is
// the field shadowClonePrefab.
CK_REGISTER_TYPE(DraggableAttribute,
                 "Brovik.DragMergeMatch.Attributes.DragAndDrop.DraggableAttribute") {
    type.Base<framework::BaseAttribute>()
        .Field("active", &DraggableAttribute::active)
        .Field("dragPlaneOrientation", &DraggableAttribute::dragPlaneOrientation)
        .Field("drag", &DraggableAttribute::drag)
        .Field("pointer", &DraggableAttribute::pointer)
        .Field("dragShadowClone", &DraggableAttribute::dragShadowClone)
        .Field("shadowClonePrefab", &DraggableAttribute::shadowClonePrefab)
        .Field("shadowCloneOffset", &DraggableAttribute::shadowCloneOffset)
        .Field("onDragHandler", &DraggableAttribute::onDragHandler)
        .Field("onPointerDownHandler", &DraggableAttribute::onPointerDownHandler)
        .Field("onPointerUpHandler", &DraggableAttribute::onPointerUpHandler)
        .Operation("SetActive", &DraggableAttribute::SetActive)
        .Operation("SetShadowClone", &DraggableAttribute::SetShadowClone);
}

// Clear and Detach have the same effect, dropping the item's slot reference. The Guid has no
// field, as each component makes its own.
CK_REGISTER_TYPE(PlaceableAttribute,
                 "Brovik.DragMergeMatch.Attributes.DragAndDrop.PlaceableAttribute") {
    type.Base<framework::BaseAttribute>()
        .Field("placeholderAttribute", &PlaceableAttribute::placeholderAttribute)
        .Operation("Attach", &PlaceableAttribute::Attach)
        .Operation("Clear", &PlaceableAttribute::Clear)
        .Operation("Detach", &PlaceableAttribute::Detach);
}

// Attach and Clear here raise the slot's events, while the item's operations of the same names
// raise none, so one cannot stand in for the other.
CK_REGISTER_TYPE(PlaceholderAttribute,
                 "Brovik.DragMergeMatch.Attributes.DragAndDrop.PlaceholderAttribute") {
    type.Base<framework::BaseAttribute>()
        .Field("placeableAttribute", &PlaceholderAttribute::placeableAttribute)
        .Field("placeOffset", &PlaceholderAttribute::placeOffset)
        .Field("onOverflow", &PlaceholderAttribute::onOverflow)
        .Field("onAttached", &PlaceholderAttribute::onAttached)
        .Field("onClear", &PlaceholderAttribute::onClear)
        .Operation("Attach", &PlaceholderAttribute::Attach)
        .Operation("Clear", &PlaceholderAttribute::Clear)
        .Operation("Overflow", &PlaceholderAttribute::Overflow);
}

// CreateShadowCloneAction fills in the original right after cloning, so a template needs the
// component but no value here.
CK_REGISTER_TYPE(ShadowCloneAttribute,
                 "Brovik.DragMergeMatch.Attributes.DragAndDrop.ShadowCloneAttribute") {
    type.Base<framework::BaseAttribute>().Field("original", &ShadowCloneAttribute::original);
}

// The template and the offset are read from the draggable, so one reference is enough.
CK_REGISTER_TYPE(CreateShadowCloneAction,
                 "Brovik.DragMergeMatch.Actions.DragAndDrop.CreateShadowCloneAction") {
    type.Base<framework::BaseAction<>>().Field("draggableAttribute",
                                               &CreateShadowCloneAction::draggableAttribute);
}
// Refers to the draggable rather than the clone, which does not exist until a press creates it.
CK_REGISTER_TYPE(DestroyShadowCloneAction,
                 "Brovik.DragMergeMatch.Actions.DragAndDrop.DestroyShadowCloneAction") {
    type.Base<framework::BaseAction<>>().Field("draggableAttribute",
                                               &DestroyShadowCloneAction::draggableAttribute);
}
// Plane orientation and the choice between item and clone are read from the draggable on each run,
// so they are set there.
CK_REGISTER_TYPE(DragAction, "Brovik.DragMergeMatch.Actions.DragAndDrop.DragAction") {
    type.Base<framework::BaseAction<>>().Field("draggableAttribute",
                                               &DragAction::draggableAttribute);
}
// The draggable supplies the pointer event that finds the slot; the placeable is what gets linked
// and moved. Both should belong to the same item.
CK_REGISTER_TYPE(PlaceOnPlaceholderAction,
                 "Brovik.DragMergeMatch.Actions.DragAndDrop.PlaceOnPlaceholderAction") {
    type.Base<framework::BaseAction<>>()
        .Field("draggableAttribute", &PlaceOnPlaceholderAction::draggableAttribute)
        .Field("placeableAttribute", &PlaceOnPlaceholderAction::placeableAttribute);
}

}  // namespace ck::drag_merge
