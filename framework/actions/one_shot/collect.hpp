#pragma once
// Marks a collectible as collected (its onCollected fires the first time only).
#include "framework/attributes/common/state_attributes.hpp"
#include "framework/bases/base_action.hpp"

namespace ck::framework {

class Collect : public BaseAction<> {
  public:
    Ref<CollectibleAttribute> collectibleAttribute;

  protected:
    void Action() override { collectibleAttribute->SetCollected(true); }
};

}  // namespace ck::framework
