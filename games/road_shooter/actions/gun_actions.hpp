#pragma once
// Turning a gun towards the shooting target at a bounded angular speed.
#include "engine/core/object.hpp"
#include "engine/math/types.hpp"
#include "framework/bases/base_action.hpp"
#include "games/road_shooter/attributes/gun_attributes.hpp"

namespace ck::road_shooter {

class GunRotate : public framework::BaseAction<> {
  public:
    Ref<GunRotateAttribute> gunRotateAttribute;

    // Turns the forward axis towards direction by at most rotateSpeed * tick time radians,
    // then looks along it with world up.
    void RotateToDirection(Vector3 direction);

  protected:
    void Action() override;
};

}  // namespace ck::road_shooter
