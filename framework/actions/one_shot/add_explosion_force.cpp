#include "framework/actions/one_shot/add_explosion_force.hpp"

#include <algorithm>
#include <vector>

#include "engine/core/layers.hpp"
#include "engine/core/type_registry.hpp"
#include "engine/physics/collider.hpp"
#include "engine/physics/physics.hpp"
#include "engine/physics/rigidbody.hpp"

namespace ck::framework {

void AddExplosionForce::Action() {
    const ExplosiveAttribute& explosive = *explosiveAttribute;
    const Vector3 centre = explosive.GetTransform()->Position();
    // A limit below 1 leaves no slot: nothing is visited.
    std::vector<Collider*> found(static_cast<std::size_t>(std::max(explosive.objectsLimit, 0)));
    // Bodies moved since the last step are where their transforms say.
    Physics::SyncTransforms();
    const int count =
        found.empty() ? 0
                      : Physics::OverlapSphereNonAlloc(centre, explosive.radius, found, kAllLayers);
    // Impulses run no game code, so the colliders found stay valid through the loop.
    for (int i = 0; i < count; ++i) {
        if (auto* body =
                found[static_cast<std::size_t>(i)]->GetEntity().GetComponent<Rigidbody>()) {
            body->AddExplosionForce(explosive.force, centre, explosive.radius,
                                    explosive.upwardsModifier, ForceMode::Impulse);
        }
    }
}

CK_REGISTER_TYPE(AddExplosionForce, "Brovik.Core.Actions.OneShot.AddExplosionForce") {
    type.Base<BaseAction<>>().Field("explosiveAttribute", &AddExplosionForce::explosiveAttribute);
}

}  // namespace ck::framework
