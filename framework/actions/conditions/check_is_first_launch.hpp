#pragma once
// Branches on the first-launch preference: onFirstLaunch while the game counts as never
// launched, onOtherLaunch after.
#include "framework/bases/base_action.hpp"
#include "framework/events/wired_event.hpp"

namespace ck::framework {

class CheckIsFirstLaunch : public BaseAction<> {
  public:
    WiredEvent<> onFirstLaunch;
    WiredEvent<> onOtherLaunch;

  protected:
    void Action() override;
};

}  // namespace ck::framework
