/*
 * Each action asks whether the entity holding the other collider has a PlayerAttribute and invokes
 * one of its two events accordingly. The two differ only in their input: one takes the collider
 * out of a collision record, the other receives it directly.
 */
#include "framework/actions/conditions/player_contact_conditions.hpp"

#include "engine/core/type_registry.hpp"
#include "framework/attributes/common/state_attributes.hpp"
#include "framework/extensions/entity_attribute_extension.hpp"

namespace ck::framework {

// collision.collider must refer to a live collider, since its entity is read before either event
// is chosen.
void CheckIfCollideWithPlayer::Action(const Collision& collision) {
    const Entity& other = collision.collider->GetEntity();
    if (EntityAttributeExtension::HasAttribute<PlayerAttribute>(other)) {
        collideWithPlayer.Invoke();
    } else {
        collideWithOther.Invoke();
    }
}

// The events carry no argument, so listeners learn the outcome but not which collider it was.
void CheckIfTriggerWithPlayer::Action(const Ref<Collider>& other) {
    const Entity& entity = other->GetEntity();
    if (EntityAttributeExtension::HasAttribute<PlayerAttribute>(entity)) {
        triggerWithPlayer.Invoke();
    } else {
        triggerWithOther.Invoke();
    }
}

CK_REGISTER_TYPE(CheckIfCollideWithPlayer,
                 "Brovik.Core.Actions.Conditions.CheckIfCollideWithPlayer") {
    type.Base<BaseAction<Collision>>()
        .Field("collideWithPlayer", &CheckIfCollideWithPlayer::collideWithPlayer)
        .Field("collideWithOther", &CheckIfCollideWithPlayer::collideWithOther);
}

CK_REGISTER_TYPE(CheckIfTriggerWithPlayer,
                 "Brovik.Core.Actions.Conditions.CheckIfTriggerWithPlayer") {
    type.Base<BaseAction<Ref<Collider>>>()
        .Field("triggerWithPlayer", &CheckIfTriggerWithPlayer::triggerWithPlayer)
        .Field("triggerWithOther", &CheckIfTriggerWithPlayer::triggerWithOther);
}

}  // namespace ck::framework
