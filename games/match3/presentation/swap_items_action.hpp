#pragma once
// On an item's clone: turns the end of a drag into a move through SwapService.
#include "engine/core/component.hpp"
#include "engine/core/object.hpp"
#include "engine/math/types.hpp"
#include "games/match3/events/match3_events.hpp"
#include "games/match3/model/grid_model.hpp"

namespace ck::match3 {

class SwapItemsAction : public Component {
  public:
    // Set by the presenter.
    Ref<GridModel> gridModel;
    // The least drag length that counts as a move.
    float activationThreshold = 0.8f;
    // With the item that changed places with this one; nothing fires for a refused move.
    WiredEventItemModel onSwap;

    void Swap(Vector3 direction);
};

class SwapItemsListener : public Component {
  public:
    framework::WiredEvent<> onEventRaise;

    // Finds the scene's first GridModel and listens to its swaps (MissingReferenceError when
    // the scene has none).
    void Awake() override;
    void OnDestroy() override;
    void CallOnEventRaise() { onEventRaise.Invoke(); }

  private:
    Ref<GridModel> _gridModel;
};

}  // namespace ck::match3
