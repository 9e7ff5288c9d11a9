/*
 * Turns flicks into motion and contacts into merge requests. A contact is first stored by
 * DoAction, then Action compares the levels and queues a pair in MergeSystem, so no item is
 * destroyed or levelled up inside the contact call itself. The scale and spawn actions keep no
 * state: one works out the size from the current level, the other forwards to RespawnSystem. A
 * MergeSystem and a RespawnSystem must have been initialised before pairs are queued or items
 * requested.
 */
#include "games/flick_merge/actions/flick_actions.hpp"

#include "engine/core/type_registry.hpp"
#include "engine/physics/rigidbody.hpp"
#include "games/flick_merge/systems/respawn_system.hpp"

namespace ck::flick_merge {

using drag_merge::MergeAttribute;

// A drag from (5, 1) to (2, 7) gives d = (3, −6), and with the default multiplier the force is (9,
// 0, −18). A longer drag pushes harder, as d is not normalised.
void AddDirectionForceToRigidbody::Action() {
    const Vector2 d =
        draggableAttribute->PointerDownPosition() - draggableAttribute->PointerUpPosition();
    const Vector3 force = Vector3(d.x, 0.0f, d.y) * forceMultiplier;
    Rigidbody& body = *collidableAttribute->GetRigidbody();
    // A kinematic body does not respond to forces, so this has to come before AddForce.
    body.SetIsKinematic(false);
    body.AddForce(force);
}

void ResolveCollision::Action() {
    if (!_collision)
        return;  // run without a contact: nothing to resolve
    // The partner may have been destroyed since the contact was recorded, so it is looked up again
    // here.
    Entity* other = _collision->entity.TryGet();
    if (!other)
        return;
    // Walls, floors and other entities without a MergeAttribute give null and are ignored. If both
    // items of a contact run this action, the pair is queued twice, and MergeSystem skips the
    // second entry because one item is gone by then.
    MergeAttribute* otherMerge = other->GetComponent<MergeAttribute>();
    if (otherMerge && otherMerge->level == mergeAttribute->level)
        MergeSystem::AddPairStatic(mergeAttribute, Ref<MergeAttribute>(otherMerge));
}

// The scale is set outright, not multiplied onto the old one, so repeated runs give the same size.
// Level 1 gives 1.0, level 2 gives 1.2 and level 6 gives 2.0, on all three axes.
void ChangeGameItemScale::Action() {
    const float s = static_cast<float>(mergeAttribute->level - 1) / 5.0f + 1.0f;
    mergeAttribute->GetTransform().SetLocalScale(Vector3(s));
}

void SpawnItem::Action() {
    RespawnSystem::SpawnStatic();
}

CK_REGISTER_TYPE(AddDirectionForceToRigidbody,
                 "Nerrin.Actions.Controllers.AddDirectionForceToRigidbody") {
    type.Base<framework::BaseAction<>>()
        .Field("draggableAttribute", &AddDirectionForceToRigidbody::draggableAttribute)
        .Field("collidableAttribute", &AddDirectionForceToRigidbody::collidableAttribute)
        .Field("forceMultiplier", &AddDirectionForceToRigidbody::forceMultiplier);
}

CK_REGISTER_TYPE(ResolveCollision, "Nerrin.Actions.ResolveCollision") {
    // DoAction(collision record) is what a contact event calls; in files it stands in for
    // the plain DoAction().
    void (ResolveCollision::*withRecord)(const Collision&) = &ResolveCollision::DoAction;
    type.Base<framework::BaseAction<>>()
        .Field("mergeAttribute", &ResolveCollision::mergeAttribute)
        .Operation("DoAction", withRecord);
}

CK_REGISTER_TYPE(ResolveCollisionList, "Nerrin.Actions.GameLoop.ResolveCollisionList") {
    type.Base<framework::IterableFixedUpdateAction>().Field("mergeSystem",
                                                            &ResolveCollisionList::mergeSystem);
}

CK_REGISTER_TYPE(ChangeGameItemScale, "Nerrin.Actions.ChangeGameItemScale") {
    type.Base<framework::BaseAction<>>().Field("mergeAttribute",
                                               &ChangeGameItemScale::mergeAttribute);
}

CK_REGISTER_TYPE(SpawnItem, "Nerrin.Actions.SpawnItem") {
    type.Base<framework::BaseAction<>>();
}

}  // namespace ck::flick_merge
