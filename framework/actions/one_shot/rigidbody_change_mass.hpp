#pragma once
// Sets the mass of a rigid-body attribute's body to `mass` plus a uniform draw from
// addRandomRange (both ends included).
#include "engine/math/types.hpp"
#include "framework/attributes/common/state_attributes.hpp"
#include "framework/bases/base_action.hpp"

namespace ck::framework {

class RigidbodyChangeMass : public BaseAction<> {
  public:
    Ref<RigidbodyAttribute> rigidbodyAttribute;
    float mass = 1.0f;
    Vector2 addRandomRange{-0.5f, 0.5f};

  protected:
    void Action() override;
};

}  // namespace ck::framework
