// Registered names of the merge types, as scene files use them.
#include "engine/core/type_registry.hpp"
#include "games/drag_merge/merge/merge_actions.hpp"
#include "games/drag_merge/merge/merge_attribute.hpp"
#include "games/drag_merge/merge/merge_level_actions.hpp"

namespace ck::drag_merge {

// The quoted type name does not depend on the C++ class name, so the class can be renamed while
// the string stays as it is. The private _guid is not among the registered fields.
CK_REGISTER_TYPE(MergeAttribute, "Brovik.DragMergeMatch.Attributes.Merge.MergeAttribute") {
    // The field "level" is a plain member pointer: a value written through it raises no event,
    // whereas the SetLevel and IncreaseLevel operations both invoke onLevelChange.
    type.Base<framework::BaseAttribute>()
        .Field("level", &MergeAttribute::level)
        .Field("active", &MergeAttribute::active)
        .Field("onLevelChange", &MergeAttribute::onLevelChange)
        .Field("onLevelIncrease", &MergeAttribute::onLevelIncrease)
        .Operation("SetLevel", &MergeAttribute::SetLevel)
        .Operation("SetActive", &MergeAttribute::SetActive)
        .Operation("IncreaseLevel", &MergeAttribute::IncreaseLevel);
}

// Only fields are listed here. ResolveCollision below differs in that it also registers an
// operation, because it has an overload to choose.
CK_REGISTER_TYPE(TryToMerge, "Brovik.DragMergeMatch.Actions.Merge.TryToMerge") {
    type.Base<framework::BaseAction<>>()
        .Field("draggableAttribute", &TryToMerge::draggableAttribute)
        .Field("mergeAttribute", &TryToMerge::mergeAttribute)
        .Field("placeableAttribute", &TryToMerge::placeableAttribute)
        .Field("onSuccessMerge", &TryToMerge::onSuccessMerge)
        .Field("onMergeFailed", &TryToMerge::onMergeFailed)
        .Field("raycastFailed", &TryToMerge::raycastFailed);
}

// The flick_merge namespace has a class of the same C++ name; the two are told apart by namespace
// here and by the quoted string in files.
CK_REGISTER_TYPE(ResolveCollision, "Brovik.DragMergeMatch.Actions.Merge.ResolveCollision") {
    // DoAction(collision record) is what a contact event calls; in files it stands in for
    // the plain DoAction().
    void (ResolveCollision::*withRecord)(const Collision&) = &ResolveCollision::DoAction;
    // The pointer spells out its signature because a bare &ResolveCollision::DoAction could not
    // choose between the overload with a record and the one without.
    type.Base<framework::BaseAction<>>()
        .Field("collidableAttribute", &ResolveCollision::collidableAttribute)
        .Field("mergeAttribute", &ResolveCollision::mergeAttribute)
        .Field("onCollideWithSameMergeLevel", &ResolveCollision::onCollideWithSameMergeLevel)
        .Field("onCollideWithOtherMergeLevel", &ResolveCollision::onCollideWithOtherMergeLevel)
        .Operation("DoAction", withRecord);
}

CK_REGISTER_TYPE(MergeOnCollision, "Brovik.DragMergeMatch.Actions.Merge.MergeOnCollision") {
    type.Base<framework::BaseAction<>>()
        .Field("collidableAttribute", &MergeOnCollision::collidableAttribute)
        .Field("mergeAttribute", &MergeOnCollision::mergeAttribute);
}

CK_REGISTER_TYPE(OverflowOnCollision, "Brovik.DragMergeMatch.Actions.Merge.OverflowOnCollision") {
    type.Base<framework::BaseAction<>>()
        .Field("collidableAttribute", &OverflowOnCollision::collidableAttribute)
        .Field("placeableAttribute", &OverflowOnCollision::placeableAttribute);
}

// Both references must be set before the action runs: the level is read through one and the
// material through the other. Level 3 gives 3 × 0.39 = 1.17, so hue 0.17 at full brightness; level
// 10 gives brightness 1 − 1 = 0.
CK_REGISTER_TYPE(SetItemColorFromMergeLevel,
                 "Brovik.DragMergeMatch.Actions.Merge.SetItemColorFromMergeLevel") {
    type.Base<framework::BaseAction<>>()
        .Field("mergeAttribute", &SetItemColorFromMergeLevel::mergeAttribute)
        .Field("meshRenderer", &SetItemColorFromMergeLevel::meshRenderer);
}

// With the default range {1, 3} the draw is Range(1, 4), giving 1, 2 or 3. The result goes through
// SetLevel, so onLevelChange fires and onLevelIncrease does not.
CK_REGISTER_TYPE(SetRandomValueToMergeLevel,
                 "Brovik.DragMergeMatch.Actions.Merge.SetRandomValueToMergeLevel") {
    type.Base<framework::BaseAction<>>()
        .Field("mergeAttribute", &SetRandomValueToMergeLevel::mergeAttribute)
        .Field("randomRange", &SetRandomValueToMergeLevel::randomRange);
}

}  // namespace ck::drag_merge
