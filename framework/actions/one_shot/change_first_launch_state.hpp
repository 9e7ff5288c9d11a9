#pragma once
// Records whether the game still counts as never launched (the player preference).
#include "framework/bases/base_action.hpp"

namespace ck::framework {

class ChangeFirstLaunchState : public BaseAction<> {
  public:
    bool firstLaunchState = false;

  protected:
    void Action() override;
};

}  // namespace ck::framework
