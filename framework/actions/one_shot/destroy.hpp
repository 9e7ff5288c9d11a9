#pragma once
// Removes the entity of a destroyable attribute: at the end of the frame, or at once. An
// action that destroys its own entity (or an ancestor) at once still announces onAction,
// after the entity is gone.
#include "framework/attributes/common/marker_attributes.hpp"
#include "framework/bases/base_action.hpp"

namespace ck::framework {

class Destroy : public BaseAction<> {
  public:
    Ref<DestroyableAttribute> destroyableAttribute;
    bool destroyImmediate = false;

  protected:
    void Action() override;
};

}  // namespace ck::framework
