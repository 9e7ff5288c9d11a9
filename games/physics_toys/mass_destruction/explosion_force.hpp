#pragma once
// ExplosionForce: on the explosion template. On its first frame (with addForceOnStart) it
// pushes every rigid body whose colliders overlap the sphere of `radius` around it, once
// per overlapping collider, as an instantaneous explosion impulse.
#include "engine/core/component.hpp"
#include "engine/core/entity.hpp"

namespace ck::physics_toys {

class ExplosionForce : public Component {
  public:
    float force = 10.0f;
    float radius = 5.0f;
    float upwardsModifier = 1.0f;
    bool addForceOnStart = true;

    void Start() override {
        if (addForceOnStart)
            Explode();
    }
    // Explodes at this entity, then logs "force: <force> radius: <radius>".
    void Explode();
    void ExplodeAny(const Ref<Entity>& instance);
};

}  // namespace ck::physics_toys
