#pragma once
// Pushes a rigid body along `direction` on every physics tick and caps its speed: the
// horizontal speed only (default), or the whole speed with disableYLimit off.
#include "engine/math/types.hpp"
#include "framework/attributes/common/state_attributes.hpp"
#include "framework/bases/iterable_action.hpp"

namespace ck::framework {

class RigidbodyAddForce : public IterableFixedUpdateAction {
  public:
    Ref<RigidbodyAttribute> rigidbodyAttribute;
    // Acceleration at full direction, whatever the mass.
    float moveForce = 600.0f;
    float maxSpeed = 10.0f;
    bool disableYLimit = true;

    // Stores `movement` shortened to length 1 when longer. Input code wires its movement
    // vector here; the direction is kept between runs.
    void SetDirection(const Vector3& movement);
    const Vector3& GetDirection() const { return direction; }

  protected:
    bool Iterate() override;

  private:
    friend struct RigidbodyAddForceFields;
    Vector3 direction{0.0f};
};

}  // namespace ck::framework
