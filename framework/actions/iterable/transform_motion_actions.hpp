#pragma once
// Steady motions of a transformable attribute's transform, one step per frame tick.
#include "engine/math/types.hpp"
#include "framework/attributes/common/state_attributes.hpp"
#include "framework/bases/iterable_action.hpp"

namespace ck::framework {

// Turns by rotationSpeed degrees per second about each axis: its own axes with localSpace,
// the world's otherwise; real time with unscaledTime, so it keeps turning while paused.
class TransformAutoRotate : public IterableUpdateAction {
  public:
    Ref<TransformableAttribute> transformableAttribute;
    Vector3 rotationSpeed{1.0f, 1.0f, 1.0f};
    bool localSpace = false;
    bool unscaledTime = false;

    // The Euler angles of the last step.
    const Vector3& LastRotation() const { return _rotation; }

  protected:
    bool Iterate() override;

  private:
    Vector3 _rotation{0.0f};
};

// Moves by moveSpeed units per second of game time, along its own axes with localSpace.
class TransformDirectionMove : public IterableUpdateAction {
  public:
    Ref<TransformableAttribute> transformableAttribute;
    Vector3 moveSpeed{0.0f};
    bool localSpace = false;

  protected:
    bool Iterate() override;
};

}  // namespace ck::framework
