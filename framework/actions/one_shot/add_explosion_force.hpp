#pragma once
// Pushes the rigid bodies around an explosive attribute away from it with one impulse each.
#include "framework/attributes/common/settings_attributes.hpp"
#include "framework/bases/base_action.hpp"

namespace ck::framework {

class AddExplosionForce : public BaseAction<> {
  public:
    Ref<ExplosiveAttribute> explosiveAttribute;

  protected:
    // The colliders overlapping the attribute's sphere are visited in the physics query's
    // order, at most `objectsLimit` of them; each one whose own entity has a rigid body gives
    // that body an explosion impulse (a body with several colliders found gets one per
    // collider).
    void Action() override;
};

}  // namespace ck::framework
