/*
 * Describes the common attributes to the type registry, from bare markers to contact relays and
 * spawn settings. Each entry gives the base type and, where there are any, the required
 * components, the fields, and the setters offered as operations. The contact and settings types
 * also hold private references that are not registered as fields: Awake() or a contact fills them,
 * and the registered setters can replace them.
 */
#include "engine/core/type_registry.hpp"
#include "engine/physics/collider.hpp"
#include "engine/physics/primitive_colliders.hpp"
#include "engine/physics/rigidbody.hpp"
#include "framework/attributes/common/contact_attributes.hpp"
#include "framework/attributes/common/marker_attributes.hpp"
#include "framework/attributes/common/settings_attributes.hpp"
#include "framework/attributes/common/state_attributes.hpp"

namespace ck::framework {

// The type alone carries the meaning: the Destroy action's target is a reference to this
// attribute, not to a plain entity.
CK_REGISTER_TYPE(DestroyableAttribute, "Brovik.Core.Attributes.Common.DestroyableAttribute") {
    type.Base<BaseAttribute>();
}
CK_REGISTER_TYPE(EnemyAttribute, "Brovik.Core.Attributes.Common.EnemyAttribute") {
    type.Base<BaseAttribute>();
}
// Asks for the general Collider type, where the spawn area below needs a BoxCollider.
CK_REGISTER_TYPE(ObstacleAttribute, "Brovik.Core.Attributes.Common.ObstacleAttribute") {
    type.Base<BaseAttribute>().Requires<Collider>();
}

CK_REGISTER_TYPE(AliveAttribute, "Brovik.Core.Attributes.Common.AliveAttribute") {
    type.Base<BaseAttribute>()
        .Field("alive", &AliveAttribute::alive)
        .Field("onChange", &AliveAttribute::onChange)
        .Operation("SetAlive", &AliveAttribute::SetAlive);
}
// The Collect action goes through SetCollected, because a plain write to the field would not raise
// onCollected.
CK_REGISTER_TYPE(CollectibleAttribute, "Brovik.Core.Attributes.Common.CollectibleAttribute") {
    type.Base<BaseAttribute>()
        .Field("collected", &CollectibleAttribute::collected)
        .Field("onCollected", &CollectibleAttribute::onCollected)
        .Operation("SetCollected", &CollectibleAttribute::SetCollected);
}
CK_REGISTER_TYPE(ColorAttribute, "Brovik.Core.Attributes.Common.ColorAttribute") {
    type.Base<BaseAttribute>()
        .Field("color", &ColorAttribute::color)
        .Field("onChange", &ColorAttribute::onChange)
        .Operation("SetColor", &ColorAttribute::SetColor);
}
CK_REGISTER_TYPE(PlayerAttribute, "Brovik.Core.Attributes.Common.PlayerAttribute") {
    type.Base<BaseAttribute>()
        .Field("active", &PlayerAttribute::active)
        .Operation("SetActive", &PlayerAttribute::SetActive);
}
// TransformAutoRotate and TransformDirectionMove take their transform from this attribute; their
// Iterate() does not look at `active`.
CK_REGISTER_TYPE(TransformableAttribute, "Brovik.Core.Attributes.Common.TransformableAttribute") {
    type.Base<BaseAttribute>()
        .Field("active", &TransformableAttribute::active)
        .Field("onActive", &TransformableAttribute::onActive)
        .Field("onInactive", &TransformableAttribute::onInactive)
        .Operation("SetActive", &TransformableAttribute::SetActive);
}
// RigidbodyChangeMass gets the body it changes from this attribute and relies on there being one.
CK_REGISTER_TYPE(RigidbodyAttribute, "Brovik.Core.Attributes.Common.RigidbodyAttribute") {
    type.Base<BaseAttribute>()
        .Requires<Rigidbody>()
        .Field("active", &RigidbodyAttribute::active)
        .Operation("SetActive", &RigidbodyAttribute::SetActive)
        .Operation("SetRigidbody", &RigidbodyAttribute::SetRigidbody);
}

// Awake() looks the body up on the same entity, which the requirement provides for. SetCollision
// replaces the stored record without firing an event, and the next contact reported while active
// overwrites it.
CK_REGISTER_TYPE(CollidableAttribute, "Brovik.Core.Attributes.Common.CollidableAttribute") {
    type.Base<BaseAttribute>()
        .Requires<Rigidbody>()
        .Field("active", &CollidableAttribute::active)
        .Field("onCollisionEnter", &CollidableAttribute::onCollisionEnter)
        .Field("onCollisionStay", &CollidableAttribute::onCollisionStay)
        .Field("onCollisionExit", &CollidableAttribute::onCollisionExit)
        .Operation("SetActive", &CollidableAttribute::SetActive)
        .Operation("SetCollision", &CollidableAttribute::SetCollision)
        .Operation("SetRigidbody", &CollidableAttribute::SetRigidbody);
}
// SetCollider sets the remembered other collider of a contact, not the entity's own one that is
// required here.
CK_REGISTER_TYPE(TriggerableAttribute, "Brovik.Core.Attributes.Common.TriggerableAttribute") {
    type.Base<BaseAttribute>()
        .Requires<Collider>()
        .Field("active", &TriggerableAttribute::active)
        .Field("onTriggerEnter", &TriggerableAttribute::onTriggerEnter)
        .Field("onTriggerStay", &TriggerableAttribute::onTriggerStay)
        .Field("onTriggerExit", &TriggerableAttribute::onTriggerExit)
        .Operation("SetActive", &TriggerableAttribute::SetActive)
        .Operation("SetCollider", &TriggerableAttribute::SetCollider);
}

// SetTransform moves the blast centre, since AddExplosionForce reads its position from that
// transform. With objectsLimit at 20 and 25 colliders in range, at most 20 are visited.
CK_REGISTER_TYPE(ExplosiveAttribute, "Brovik.Core.Attributes.Common.ExplosiveAttribute") {
    type.Base<BaseAttribute>()
        .Field("force", &ExplosiveAttribute::force)
        .Field("radius", &ExplosiveAttribute::radius)
        .Field("objectsLimit", &ExplosiveAttribute::objectsLimit)
        .Field("upwardsModifier", &ExplosiveAttribute::upwardsModifier)
        .Operation("SetTransform", &ExplosiveAttribute::SetTransform);
}
// The box is cached in Awake(), so a different one has to come in through SetBoxCollider. The
// interval here is a single number of seconds.
CK_REGISTER_TYPE(SpawnAreaAttribute, "Brovik.Core.Attributes.Common.SpawnAreaAttribute") {
    type.Base<BaseAttribute>()
        .Requires<BoxCollider>()
        .Field("prefabToSpawn", &SpawnAreaAttribute::prefabToSpawn)
        .Field("spawnInterval", &SpawnAreaAttribute::spawnInterval)
        .Field("active", &SpawnAreaAttribute::active)
        .Operation("SetBoxCollider", &SpawnAreaAttribute::SetBoxCollider)
        .Operation("SetTransform", &SpawnAreaAttribute::SetTransform);
}
// No collider is required, as a point has only a transform. The interval is a pair: 1 and 3 mean
// between one and three seconds, and the default of 1 and 1 leaves no spread.
CK_REGISTER_TYPE(SpawnPointAttribute, "Brovik.Core.Attributes.Common.SpawnPointAttribute") {
    type.Base<BaseAttribute>()
        .Field("prefabToSpawn", &SpawnPointAttribute::prefabToSpawn)
        .Field("spawnInterval", &SpawnPointAttribute::spawnInterval)
        .Field("active", &SpawnPointAttribute::active)
        .Operation("SetTransform", &SpawnPointAttribute::SetTransform);
}

}  // namespace ck::framework
