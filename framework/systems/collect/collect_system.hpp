#pragma once
// Keeps count of the collectibles not yet collected and announces when none are left.
//
// Refresh finds the collectible attributes on the scene's active entities (creation order);
// attributes made later are seen from the next Refresh. Wiring each collectible's
// onCollected to RefreshCollectSystem.DoAction makes the last collection fire onAllCollected.
// The system initialised last is the one RefreshCollectSystem reaches.
#include <vector>

#include "framework/attributes/common/state_attributes.hpp"
#include "framework/bases/base_system.hpp"
#include "framework/events/wired_event.hpp"

namespace ck::framework {

class CollectSystem : public BaseSystem {
  public:
    WiredEvent<> onRefresh;
    WiredEvent<> onAllCollected;

    // Makes this the instance, then refreshes.
    void Init() override;
    // Rebuilds both lists; with nothing left to collect invokes onAllCollected, then always
    // onRefresh.
    void Refresh();

    // The collectibles the last Refresh found, and those of them not collected then.
    const std::vector<Ref<CollectibleAttribute>>& Collectibles() const { return _collectibles; }
    const std::vector<Ref<CollectibleAttribute>>& NonCollected() const { return _nonCollected; }

    // The system initialised last; unset before any, and dead once that one is destroyed.
    static const Ref<CollectSystem>& Instance() { return InstanceSlot(); }

  private:
    static Ref<CollectSystem>& InstanceSlot();

    std::vector<Ref<CollectibleAttribute>> _collectibles;
    std::vector<Ref<CollectibleAttribute>> _nonCollected;
};

}  // namespace ck::framework
