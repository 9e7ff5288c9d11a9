/*
 * Pushes the rigid bodies near a point outward with a single impulse. Explode uses the component's
 * own entity as the centre and logs the settings, while ExplodeAny does the work and takes any
 * entity as the centre.
 */
#include "games/physics_toys/mass_destruction/explosion_force.hpp"

#include <fmt/format.h>

#include "engine/core/log.hpp"
#include "engine/core/type_registry.hpp"
#include "engine/physics/collider.hpp"
#include "engine/physics/physics.hpp"
#include "engine/physics/rigidbody.hpp"

namespace ck::physics_toys {

void ExplosionForce::Explode() {
    ExplodeAny(Ref<Entity>(&GetEntity()));
    Log::Info(fmt::format("force: {} radius: {}", force, radius), this);
}

// Only the position comes from instance; force, radius and lift are this component's. A collider
// whose own entity has no Rigidbody is skipped.
void ExplosionForce::ExplodeAny(const Ref<Entity>& instance) {
    const Vector3 center = instance->GetTransform().Position();
    for (Collider* collider : Physics::OverlapSphere(center, radius)) {
        if (auto* body = collider->GetEntity().GetComponent<Rigidbody>())
            body->AddExplosionForce(force, center, radius, upwardsModifier, ForceMode::Impulse);
    }
}

CK_REGISTER_TYPE(ExplosionForce, "PhysicsToys.ExplosionForce") {
    type.Base<Component>()
        .Field("force", &ExplosionForce::force)
        .Field("radius", &ExplosionForce::radius)
        .Field("upwardsModifier", &ExplosionForce::upwardsModifier)
        .Field("addForceOnStart", &ExplosionForce::addForceOnStart)
        .Operation("Explode", &ExplosionForce::Explode)
        .Operation("ExplodeAny", &ExplosionForce::ExplodeAny);
}

}  // namespace ck::physics_toys
