// Registered names of the merge board's own components.
#include "engine/core/type_registry.hpp"
#include "games/drag_merge/board/board_actions.hpp"
#include "games/drag_merge/board/board_components.hpp"

namespace ck::drag_merge {

// Each key is the registered name of the member beside it, so renaming a member in C++ need not
// change the key.
CK_REGISTER_TYPE(PlaceNewItemOnFreeSlot, "Casualkit.DragMerge.PlaceNewItemOnFreeSlot") {
    type.Base<framework::BaseAction<>>()
        .Field("itemPrefab", &PlaceNewItemOnFreeSlot::itemPrefab)
        .Field("placeholders", &PlaceNewItemOnFreeSlot::placeholders)
        .Field("parent", &PlaceNewItemOnFreeSlot::parent)
        .Field("onPlaced", &PlaceNewItemOnFreeSlot::onPlaced)
        .Field("onBoardFull", &PlaceNewItemOnFreeSlot::onBoardFull);
}
// Builds on IterableUpdateAction, unlike the action above, as ScalePunch below does too.
CK_REGISTER_TYPE(GlideShadowCloneHome, "Casualkit.DragMerge.GlideShadowCloneHome") {
    type.Base<framework::IterableUpdateAction>()
        .Field("draggableAttribute", &GlideShadowCloneHome::draggableAttribute)
        .Field("duration", &GlideShadowCloneHome::duration);
}
CK_REGISTER_TYPE(ScalePunch, "Casualkit.DragMerge.ScalePunch") {
    type.Base<framework::IterableUpdateAction>()
        .Field("target", &ScalePunch::target)
        .Field("amount", &ScalePunch::amount)
        .Field("duration", &ScalePunch::duration);
}
// LevelLabel has no Update: after Start the text changes only when Refresh is called, which the
// operation makes reachable by name.
CK_REGISTER_TYPE(LevelLabel, "Casualkit.DragMerge.LevelLabel") {
    type.Base<Component>()
        .Field("mergeAttribute", &LevelLabel::mergeAttribute)
        .Field("text", &LevelLabel::text)
        .Field("format", &LevelLabel::format)
        .Operation("Refresh", &LevelLabel::Refresh);
}
// Only the clone's own MergeAttribute is a field; the original is found through the
// ShadowCloneAttribute at each Update.
CK_REGISTER_TYPE(MatchOriginalLevel, "Casualkit.DragMerge.MatchOriginalLevel") {
    type.Base<Component>().Field("mergeAttribute", &MatchOriginalLevel::mergeAttribute);
}
// The running best is private state with no entry here.
CK_REGISTER_TYPE(HighestLevelCounter, "Casualkit.DragMerge.HighestLevelCounter") {
    type.Base<Component>()
        .Field("text", &HighestLevelCounter::text)
        .Field("format", &HighestLevelCounter::format)
        .Field("onNewBest", &HighestLevelCounter::onNewBest);
}
// The slot must be set before Awake, which subscribes to it once. Changing it later moves the
// point items are pushed away from, but not the subscription.
CK_REGISTER_TYPE(BounceOverflow, "Casualkit.DragMerge.BounceOverflow") {
    type.Base<Component>()
        .Field("placeholderAttribute", &BounceOverflow::placeholderAttribute)
        .Field("impulse", &BounceOverflow::impulse)
        .Field("onBounced", &BounceOverflow::onBounced);
}

}  // namespace ck::drag_merge
