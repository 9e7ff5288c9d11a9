#pragma once
// Recounts the collectibles of the current collect system (MissingReferenceError when no
// collect system has initialised, or the last one is gone).
#include "framework/bases/base_action.hpp"
#include "framework/systems/collect/collect_system.hpp"

namespace ck::framework {

class RefreshCollectSystem : public BaseAction<> {
  protected:
    void Action() override { CollectSystem::Instance()->Refresh(); }
};

}  // namespace ck::framework
