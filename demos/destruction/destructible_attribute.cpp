/*
 * Filters collisions down to hard hits on an intact object and passes them to the onCollision
 * listeners. The handler does not change destroyed itself, so further hard hits are reported until
 * something sets that flag, for example through SetDestructibleState.
 */
#include "demos/destruction/destructible_attribute.hpp"

#include "engine/core/type_registry.hpp"

namespace ck::demos {

void DestructibleAttribute::OnCollisionEnter(const Collision& collision) {
    if (destroyed)
        return;
    // The comparison is strict: at the default threshold of 5, a hit at exactly 5 is ignored and
    // one at 5.1 is reported. The length has no direction, so a glancing contact counts as much as
    // a head-on one.
    if (glm::length(collision.relativeVelocity) > _collisionSpeedThreshold)
        onCollision.Invoke(Ref<DestructibleAttribute>(this));
}

CK_REGISTER_RECORD(WiredEventDestructibleAttribute, "Demos.WiredEventDestructibleAttribute") {}

CK_REGISTER_TYPE(DestructibleAttribute, "Demos.DestructibleAttribute") {
    type.Base<framework::BaseAttribute>()
        .Field("destroyed", &DestructibleAttribute::destroyed)
        .Field("inQueue", &DestructibleAttribute::inQueue)
        .Field("fracturePrefab", &DestructibleAttribute::fracturePrefab)
        .Field("meshRendererList", &DestructibleAttribute::meshRendererList)
        .Field("rigidbody", &DestructibleAttribute::rigidbody)
        .Field("collider", &DestructibleAttribute::collider)
        .Field("_collisionSpeedThreshold", &DestructibleAttribute::_collisionSpeedThreshold)
        .Field("modelDestroyed", &DestructibleAttribute::modelDestroyed)
        .Field("onCollision", &DestructibleAttribute::onCollision)
        .Operation("SetDestructibleState", &DestructibleAttribute::SetDestructibleState);
}

CK_REGISTER_TYPE(BuildingAttribute, "Demos.BuildingAttribute") {
    type.Base<framework::BaseAttribute>();
}

}  // namespace ck::demos
